#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

class Director_GameOver;
class Director_Title;
class GUI_Score;
class MenuButton;
class MenuButton_Flexible;
class MenuButton_Multiple;
class MenuButton_PowerMode;
class PopUpController_Imp;
class Transform;
class UIPanel;

// The game screen's interface: the menu buttons, the score display and the title and game-over
// screens. Shows what belongs to the screen state and routes the buttons' presses to popups and
// to the shooter's modes.
class GUIController : public Component {
public:
    enum class State : std::int32_t { TITLE = 0, TUTORIAL = 1, INGAME = 2, GAMEOVER = 3 };

    explicit GUIController(GameObject& owner)
        : Component(owner)
    {
    }

    void Initialize();
    void Enter_Title();
    void Enter_InGame();
    void Enter_GameOver(int finalScore, bool isNewRecord, std::function<void()> endCallback);
    void Enter_Tutorial();
    void ChangeState(State state);
    // Lays the screen out for the current state; also the popup manager's close callback.
    void Refresh();
    void UpdateScore(int score, int delta, bool isNewRecord);
    // Repaints every menu button (and the game-over veil) for the current dark-mode setting.
    void SetDarkMode();
    // The back key: the pause popup in a game, the quit popup everywhere else.
    void DoEscape();
    // From Main's frame tick: popups, score display, game-over sequence.
    void FrameStep();

    State _currentState = State::TITLE;
    static const char* StateName(State state);

    // Wired by the scene.
    Director_Title* _title = nullptr;
    GUI_Score* _score = nullptr;
    Director_GameOver* _gameOver = nullptr;
    MenuButton* _howToPlay = nullptr;
    MenuButton* _leaderboard = nullptr;
    MenuButton* _pause = nullptr;
    MenuButton* _setting = nullptr;
    MenuButton_Multiple* _multiple = nullptr;
    MenuButton* _smartShop = nullptr;
    MenuButton_PowerMode* PowerMode = nullptr;
    MenuButton* MoreGames = nullptr;
    MenuButton* Login = nullptr;
    MenuButton_Flexible* Flexible = nullptr;
    UIPanel* UIPanel_Flexible = nullptr;
    // Wired by the scene, or found when the popup manager initializes.
    PopUpController_Imp* _popUp = nullptr;
    // The reference slot R of the bottom button row.
    Transform* _referenceSlot = nullptr;

protected:
    // Subclass hooks: the end of the frame step and of Refresh, and the last step of Initialize.
    virtual void FrameStep_Imp() { }
    virtual void Refresh_Imp() { }
    virtual void Register() { }

    void Callback_OpenHowToPlay();
    void Callback_OpenLeaderboard();
    void Callback_OpenPause();
    void Callback_Setting();
    void Callback_Multiple();
    void Callback_PowerMode();
    void Callback_MoreGames();
    void Callback_Login();
    // After a menu button's handler has run.
    static void LogMenuEvent(const char* handler);
    void Callback_SmartShop();

private:
    // The layout for ratios above 0.65 up to 0.75, taken and left again as a window changes shape.
    void FitLayoutToScreen();
    void ApplyWideScreenLayout();
    void RestoreSceneLayout();
    // The placements of Refresh that follow other buttons' positions.
    void PlaceStateButtons();
    void ApplyFonts();

    struct Placement {
        Transform* transform;
        Vector3 localPosition;
        Vector3 localScale;
    };
    // What the wide layout moves, as the scene placed it.
    std::vector<Placement> _sceneLayout;
    bool _wideLayout = false;
};
