/*
 * Switches the game between title, tutorial, play and game over, and routes the menu buttons to
 * popups, web views and the shooter. Each Enter_ method goes through ChangeState(), which resets
 * the popups, stores the state and calls Refresh() to show the widgets that belong to it.
 * Initialize() must run first: it records the scene's layout, wires the buttons and hands
 * Refresh() to the popups. After that FrameStep() fits the layout to the window, puts the state's
 * buttons in place and steps the popups, score and game-over screen.
 */
#include "ui/GUIController.h"

#include "flow/GameState_Moving.h"
#include "flow/InGameController.h"
#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "online/CloudLogType.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "popups/PopUpController_Imp.h"
#include "rewards/SmartShopController.h"
#include "rewards/SmartShopWebRequest.h"
#include "shoot/Shooter.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/Director_GameOver.h"
#include "ui/Director_Title.h"
#include "ui/FontHolder.h"
#include "ui/GUI_Score.h"
#include "ui/MenuButton_Flexible.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_PowerMode.h"
#include "ui/UIUtil.h"

#include <vector>

namespace {

// Screens whose width / height lies in (0.65, 0.75] have room for one row of menu buttons.
constexpr float kWideRatioMin = 0.65f;
// Inclusive, so an exact 3:4 screen counts as wide: 1536 / 2048 is 0.75. A 1080 x 1920 screen
// gives 0.5625 and keeps the scene's layout.
constexpr float kWideRatioMax = 0.75f;
// The two mode buttons stacked must fit between the bottom line and the screen's edge: on a 3:4
// screen that band is about 220 UI units high.
constexpr float kWideModeButtonsScale = 0.8f;
// Labels already set in this font keep it when ApplyFonts() gives the others the language's font.
constexpr const char* kDisplayFontName = "JALNANOTF";

void MoveTo(Component* component, Vector3 worldPosition)
{
    if (component)
        component->transform().position(worldPosition);
}

// The shooter whose mode a mode button may switch now. A mode switched during a volley would
// change balls already in the air: then the button's alert instead, and null.
Shooter* ModeSwitchShooter(AlertPopUpType whileMoving)
{
    // The current state is tested for null first, because two null states would compare equal and
    // raise the alert with no volley running. Without a game the result is null and no alert
    // appears.
    const InGameController* game = InGameController::_instance;
    if (game && game->_State() && game->_State() == InGameController::_state_Moving) {
        PopUpController::AddAlert(whileMoving, true);
        return nullptr;
    }
    return game ? game->_shooter : nullptr;
}

} // namespace

const char* GUIController::StateName(State state)
{
    switch (state) {
    case State::TITLE:
        return "TITLE";
    case State::TUTORIAL:
        return "TUTORIAL";
    case State::INGAME:
        return "INGAME";
    case State::GAMEOVER:
        return "GAMEOVER";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new state lacks a name.
    return "TITLE";
}

void GUIController::Initialize()
{
    // Needs FontHolder::Initialize() to have run; without a valid font the labels keep the one
    // from the scene.
    ApplyFonts();
    // Recorded before FitLayoutToScreen() can move anything. Taken later, the list could hold wide
    // positions, and RestoreSceneLayout() would bring those back instead of the scene's own.
    for (Component* moved : std::initializer_list<Component*> {
             Flexible, UIPanel_Flexible, _leaderboard, MoreGames, _smartShop, _multiple, PowerMode })
        if (moved)
            _sceneLayout.push_back(
                { &moved->transform(), moved->transform().localPosition(), moved->transform().localScale() });
    // The parent of the mode buttons is recorded as well, because the wide layout scales it rather
    // than the buttons.
    if (GameObject* modes = _multiple ? _multiple->gameObject().parent() : nullptr)
        _sceneLayout.push_back(
            { &modes->transform(), modes->transform().localPosition(), modes->transform().localScale() });
    FitLayoutToScreen();

    // From here on the pages and the menu buttons are used without a null check, so the scene must
    // wire them; _smartShop alone may be absent.
    _title->Initialize();
    _score->Initialize();
    _gameOver->Initialize();

    // In these handlers the action runs first and the log second, so a press is logged even when
    // its callback returns early for want of a network.
    _howToPlay->Initialize([this] {
        Callback_OpenHowToPlay();
        LogMenuEvent("Callback_OpenHowToPlay");
    });
    _leaderboard->Initialize([this] {
        Callback_OpenLeaderboard();
        LogMenuEvent("Callback_OpenLeaderboard");
    });
    _pause->Initialize([this] {
        Callback_OpenPause();
        LogMenuEvent("Callback_OpenPause");
    });
    _setting->Initialize([this] {
        Callback_Setting();
        LogMenuEvent("Callback_Setting");
    });
    _multiple->Initialize([this] {
        Callback_Multiple();
        LogMenuEvent("Callback_Multiple");
    });
    PowerMode->Initialize([this] {
        Callback_PowerMode();
        LogMenuEvent("Callback_PowerMode");
    });
    MoreGames->Initialize([this] {
        Callback_MoreGames();
        LogMenuEvent("Callback_MoreGames");
    });
    Login->Initialize([this] {
        Callback_Login();
        LogMenuEvent("Callback_Login");
    });
    Flexible->Initialize(nullptr);

    // The smart shop exists on Android only; its client shows and hides the button with each reply.
    if (_smartShop) {
        if (Device::IsAndroid()) {
            _smartShop->Initialize([this] {
                Callback_SmartShop();
                LogMenuEvent("Callback_SmartShop");
            });
            SmartShopWebRequest::actionActivated_Btn = [this](bool active) { UIUtil::Show(_smartShop, active); };
        }
        // Sets the starting visibility from the last known answer, as a reply may have come before
        // the callback above was in place. Off Android the button is hidden whatever that flag
        // says.
        UIUtil::Show(_smartShop, Device::IsAndroid() && SmartShopController::isActivated_Btn);
    }

    // Opening how-to-play, pause or settings hides the button pressed, and Refresh() is what
    // brings it back, so the popups are given it as their callback.
    PopUpController::Initialize([this] { Refresh(); });
    if (!_popUp)
        _popUp = PopUpController_Imp::_instance;
    Register();
}

void GUIController::ApplyFonts()
{
    // Searches from the parent, so labels beside this controller's own branch get the font too.
    GameObject* parent = gameObject().parent();
    const Font font = FontHolder::GetFont();
    if (!parent || !font.valid())
        return;
    std::vector<UILabel*> labels;
    parent->GetComponentsInChildren(labels);
    for (UILabel* label : labels)
        if (label->fontName() != kDisplayFontName)
            label->font(font);
}

void GUIController::FitLayoutToScreen()
{
    // A window without an area has no ratio; the layout stays as it is and the division by zero is
    // avoided.
    if (Screen::width() <= 0 || Screen::height() <= 0)
        return;
    const float ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const bool wide = kWideRatioMin < ratio && ratio <= kWideRatioMax;
    // This runs every frame, so only a change between wide and not wide may move anything.
    if (wide == _wideLayout)
        return;
    _wideLayout = wide;
    wide ? ApplyWideScreenLayout() : RestoreSceneLayout();
}

void GUIController::ApplyWideScreenLayout()
{
    if (!_referenceSlot)
        return;
    // Lays the row out in steps of 130 around the reference slot. With the slot at x 0, the smart
    // shop stands at -260, more games at -130, the leaderboard at 130 and the drop-down menu at
    // 260. The slot itself is left for the settings button, which PlaceStateButtons() puts there.
    const Vector3 r = _referenceSlot->position();
    MoveTo(Flexible, { r.x + 260, r.y, r.z });
    if (UIPanel_Flexible && Flexible) {
        // Read after the menu has moved, so the panel hangs 80 below its new place. The panel
        // keeps its own z.
        const Vector3 menu = Flexible->transform().position();
        MoveTo(UIPanel_Flexible, { menu.x, menu.y - 80, UIPanel_Flexible->transform().position().z });
    }
    MoveTo(_leaderboard, { r.x + 130, r.y, r.z });
    MoveTo(MoreGames, { r.x - 130, r.y, r.z });
    // Below more games it would sit on the playfield's top line: into the row instead.
    MoveTo(_smartShop, { r.x - 260, r.y, r.z });
    // Local offsets shrink with the parent's scale set below: at 0.8, (-50, 80) lies (-40, 64)
    // from the parent's origin.
    if (_multiple)
        _multiple->transform().localPosition({ -50, 80, _multiple->transform().localPosition().z });
    if (PowerMode)
        PowerMode->transform().localPosition({ -50, -45, PowerMode->transform().localPosition().z });
    if (GameObject* modes = _multiple ? _multiple->gameObject().parent() : nullptr)
        modes->transform().localScale({ kWideModeButtonsScale, kWideModeButtonsScale, 1 });
}

// Puts back both position and scale, since the wide layout changes both. The buttons that
// PlaceStateButtons() moves are not all in the list; they follow their anchors on its next call.
void GUIController::RestoreSceneLayout()
{
    for (const Placement& p : _sceneLayout) {
        p.transform->localPosition(p.localPosition);
        p.transform->localScale(p.localScale);
    }
}

void GUIController::Enter_Title()
{
    _score->Reset();
    ChangeState(State::TITLE);
    _title->Direct();
}

void GUIController::Enter_InGame()
{
    _score->Reset();
    ChangeState(State::INGAME);
}

void GUIController::Enter_GameOver(int finalScore, bool isNewRecord, std::function<void()> endCallback)
{
    ChangeState(State::GAMEOVER);
    // Comes after ChangeState(), whose Refresh() has made the game-over screen visible, so the
    // fade starts on a shown page.
    _gameOver->Direct(finalScore, isNewRecord, std::move(endCallback));
}

void GUIController::Enter_Tutorial()
{
    _score->Reset();
    ChangeState(State::TUTORIAL);
}

void GUIController::ChangeState(State state)
{
    PopUpController::Reset();
    // Must be set before Refresh(), which derives all it shows from this field.
    _currentState = state;
    Refresh();
}

// Works from _currentState alone and does not change it, so it can be repeated at any time, such
// as when a popup asks for it. The tutorial counts as a game here, except for the menu panel's
// clipping.
void GUIController::Refresh()
{
    const bool onTitle = _currentState == State::TITLE;
    const bool inGame = _currentState == State::TUTORIAL || _currentState == State::INGAME;
    const bool onGameOver = _currentState == State::GAMEOVER;

    UIUtil::Show(_howToPlay, true);
    UIUtil::Show(_setting, true);
    PlaceStateButtons();
    for (Component* playing :
        std::initializer_list<Component*> { _pause, _multiple, PowerMode, _leaderboard, Flexible, _score })
        UIUtil::Show(playing, inGame);
    // A game leaves more games as it is; the title shows it again after a game over hid it.
    if (!inGame)
        UIUtil::Show(MoreGames, onTitle);
    UIUtil::Show(Login, onTitle);
    UIUtil::Show(_title, onTitle);
    if (onTitle) {
        _title->Reset();
        _title->Refresh();
    }
    UIUtil::Show(_gameOver, onGameOver);

    // A game folds the drop-down menu into its clipping panel; the tutorial leaves the panel as it is.
    if (UIPanel_Flexible && !inGame)
        UIPanel_Flexible->clipping(UIPanel::Clipping::None);
    if (UIPanel_Flexible && _currentState == State::INGAME) {
        UIPanel_Flexible->clipping(UIPanel::Clipping::SoftClip);
        Flexible->Refresh();
    }
    Refresh_Imp();
}

void GUIController::PlaceStateButtons()
{
    if (_currentState == State::TITLE && MoreGames) {
        // Mirrors how-to-play across x 0: with more games at x -130 it goes to 130, at the same
        // height.
        const Vector3 mirror = MoreGames->transform().position();
        MoveTo(_howToPlay, { -mirror.x, mirror.y, mirror.z });
    } else if (_currentState == State::GAMEOVER && _multiple) {
        // The speed mode button is hidden on the game-over screen, so its place is free for
        // how-to-play.
        MoveTo(_howToPlay, _multiple->transform().position());
    }
    // Without a reference slot the settings button goes to the world origin. During a game or the
    // tutorial neither button is moved.
    if (_currentState == State::TITLE || _currentState == State::GAMEOVER)
        MoveTo(_setting, _referenceSlot ? _referenceSlot->position() : Vector3 {});
}

void GUIController::UpdateScore(int score, int delta, bool isNewRecord)
{
    _score->UpdateScore(score, delta, isNewRecord);
}

void GUIController::SetDarkMode()
{
    for (MenuButton* button : std::initializer_list<MenuButton*> {
             _howToPlay, _leaderboard, _pause, _setting, _multiple, _smartShop, PowerMode, MoreGames, Login, Flexible })
        if (button)
            button->Refresh();
    _gameOver->SetDarkMode();
}

void GUIController::DoEscape()
{
    // Only a running game pauses on escape; the tutorial, like the title and game over, gets the
    // quit popup.
    if (_currentState == State::INGAME)
        Callback_OpenPause();
    else
        PopUpController::Open_Quit();
}

void GUIController::FrameStep()
{
    // A window resized across 3:4 takes or leaves the wide layout, and the buttons the state
    // placed beside others follow them (at most a frame behind their anchors).
    FitLayoutToScreen();
    // Follows FitLayoutToScreen() because the anchors read here may just have been moved by it.
    PlaceStateButtons();
    PopUpController::FrameStep();
    _score->FrameStep();
    _gameOver->FrameStep();
    FrameStep_Imp();
}

void GUIController::Callback_OpenHowToPlay()
{
    // Stays hidden until the next Refresh().
    UIUtil::Show(_howToPlay, false);
    if (_popUp)
        _popUp->Open_HowToPlay();
}

void GUIController::Callback_OpenLeaderboard()
{
    if (UIUtil::NetworkMissing())
        return;
    Log::Info("=====LeaderBoard web view");
    if (WebViewController::instance)
        WebViewController::instance->ShowRankingView();
}

void GUIController::Callback_OpenPause()
{
    UIUtil::Show(_pause, false);
    if (_popUp)
        _popUp->Open_Pause();
}

void GUIController::Callback_Setting()
{
    UIUtil::Show(_setting, false);
    if (_popUp)
        _popUp->Open_Setting();
}

void GUIController::Callback_Multiple()
{
    // The stored flag decides the new mode: 0 or no entry turns speed mode on, and any other value
    // turns it off.
    if (Shooter* shooter = ModeSwitchShooter(AlertPopUpType::SpeedMode_State_Moving))
        shooter->SpeedMode(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 0) == 0);
}

void GUIController::Callback_PowerMode()
{
    // Here only a stored 1 counts as on: 0 or no entry gives true, 1 gives false.
    if (Shooter* shooter = ModeSwitchShooter(AlertPopUpType::PowerMode_State_Moving))
        shooter->PowerMode(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0) != 1);
}

void GUIController::Callback_MoreGames()
{
    if (UIUtil::NetworkMissing())
        return;
    PopUpController_Imp::Open_MoreGames();
}

void GUIController::Callback_Login()
{
    if (UIUtil::NetworkMissing())
        return;
    // One button serves both cases: a signed-in player gets the user info page, and the return
    // keeps the sign-in popup from opening as well.
    if (CloudController::isLogin()) {
        Log::Info("=====MyPage Web View");
        if (WebViewController::instance)
            WebViewController::instance->ShowUserInfoView();
        return;
    }
    PopUpController_Imp::Open_Login();
}

void GUIController::LogMenuEvent(const char* handler)
{
    // The handler's name is sent as the event's value, so renaming the string in a callback's
    // wiring changes what is logged.
    CloudLogController::LogEvent({ CloudLogType::IngameSceneMenuBtn, handler });
}

void GUIController::Callback_SmartShop() { UIUtil::NetworkMissing(); }
