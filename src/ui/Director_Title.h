#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

class UIButton;
class UILabel;
class UISprite;

// The title page: play, skip start, rating, sharing, ranking and backup.
class Director_Title : public Component {
public:
    explicit Director_Title(GameObject& owner)
        : Component(owner)
    {
    }

    void Initialize();
    void Reset();
    // The skip-start label for the current best score and the logo's colours, then Direct().
    void Refresh();
    // Shows the skip-start button only when there is a skip turn.
    void Direct();
    // While the title is shown: the backup button follows the backup feature.
    void FrameTick() override;

    // The turn a skip start begins at: the best score's last full hundred, within the game's turns.
    static int SkipTurn();
    // The skip-start caption for that turn.
    static std::string SkipLabel();
    // The backup buttons of the title and game-over screens: the remote switch is on and the
    // app service's sign-in sequence has finished.
    static bool BackUpShown();
    // The backup popup for a signed-in player, else the sign-in popup.
    static void OpenBackUp();

    // Wired by the scene.
    UISprite* _texture_Rating = nullptr;
    UISprite* _texture_Share = nullptr;
    UISprite* _texture_Ranking = nullptr;
    UISprite* _texture_Play = nullptr;
    UISprite* _texture_PlaySkip = nullptr;
    UISprite* _texture_Rating_Icon = nullptr;
    UISprite* _texture_Share_Icon = nullptr;
    UISprite* _texture_Ranking_Icon = nullptr;
    UISprite* _texture_BackUp = nullptr;
    UILabel* _label_Rating = nullptr;
    UILabel* _label_Share = nullptr;
    UILabel* _label_Ranking = nullptr;
    UILabel* _label_Play = nullptr;
    UILabel* _label_PlaySkip = nullptr;
    UILabel* _label_BackUp = nullptr;
    UIButton* _button_Rating = nullptr;
    UIButton* _button_Share = nullptr;
    UIButton* _button_Ranking = nullptr;
    UIButton* _button_Play = nullptr;
    UIButton* _button_PlaySkip = nullptr;
    UIButton* _button_BackUp = nullptr;
    UISprite* _icon_BackUp = nullptr;
    // The logo: a row of bricks and a ball on its aim guide.
    std::vector<UISprite*> _texture_Logo_Bricks;
    std::vector<UISprite*> _texture_Logo_Guide;
    UISprite* _texture_Logo_Ball = nullptr;

protected:
    // A new visit of the title page: its start buttons take presses again.
    void OnEnable() override;

private:
    // The logo's colours follow dark mode.
    void PaintLogo();
    // True for the first start press of this visit, while Main is there to start a game.
    bool TakeStartPress();
    void ButtonResponse_Play();
    void ButtonResponse_PlaySkip();
    void ButtonResponse_Rating();
    void ButtonResponse_Share();
    void ButtonResponse_Ranking();
    void ButtonResponse_BackUp();

    // Set by the first start press: the game starting (the skip start 0.1 s later) must not be
    // started again over itself by a second press.
    bool _isStarting = false;
};
