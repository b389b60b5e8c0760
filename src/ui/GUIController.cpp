#include "ui/GUIController.h"

#include "flow/GameState_Moving.h"
#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "popups/PopUpController_Imp.h"
#include "shoot/Shooter.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/Director_GameOver.h"
#include "ui/Director_Title.h"
#include "ui/FontHolder.h"
#include "ui/GUI_Score.h"
#include "ui/MenuButton_Flexible.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_PowerMode.h"

#include <vector>

namespace {

// Screens whose width / height lies in (0.65, 0.75] have room for one row of menu buttons.
constexpr float kWideRatioMin = 0.65f;
constexpr float kWideRatioMax = 0.75f;
constexpr const char* kDisplayFontName = "JALNANOTF";

void Show(Component* component, bool shown)
{
    if (component)
        component->gameObject().SetActive(shown);
}

void MoveTo(Component* component, Vector3 worldPosition)
{
    if (component)
        component->transform().position(worldPosition);
}

bool NetworkMissing()
{
    if (Network::IsReachable())
        return false;
    PopUpController::AddAlert(AlertPopUpType::Not_Connection_Network, true);
    return true;
}

bool VolleyInFlight()
{
    const InGameController* game = InGameController::_instance;
    return game && game->_State() && game->_State() == InGameController::_state_Moving;
}

Shooter* GameShooter() { return InGameController::_instance ? InGameController::_instance->_shooter : nullptr; }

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
    return "TITLE";
}

void GUIController::Initialize()
{
    ApplyFonts();
    ApplyWideScreenLayout();

    _title->Initialize();
    _score->Initialize();
    _gameOver->Initialize();

    _howToPlay->Initialize([this] { Callback_OpenHowToPlay(); });
    _leaderboard->Initialize([this] { Callback_OpenLeaderboard(); });
    _pause->Initialize([this] { Callback_OpenPause(); });
    _setting->Initialize([this] { Callback_Setting(); });
    _multiple->Initialize([this] { Callback_Multiple(); });
    PowerMode->Initialize([this] { Callback_PowerMode(); });
    MoreGames->Initialize([this] { Callback_MoreGames(); });
    Login->Initialize([this] { Callback_Login(); });
    Flexible->Initialize(nullptr);

    // The smart-shop offer is never active without its client, which this build does not have.
    if (_smartShop) {
        if (Device::IsAndroid())
            _smartShop->Initialize([this] { Callback_SmartShop(); });
        Show(_smartShop, false);
    }

    PopUpController::Initialize([this] { Refresh(); });
    if (!_popUp)
        _popUp = PopUpController_Imp::_instance;
    Register();
}

void GUIController::ApplyFonts()
{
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

void GUIController::ApplyWideScreenLayout()
{
    if (Screen::width() <= 0 || Screen::height() <= 0 || !_referenceSlot)
        return;
    const float ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (!(kWideRatioMin < ratio && ratio <= kWideRatioMax))
        return;
    const Vector3 r = _referenceSlot->position();
    MoveTo(Flexible, {r.x + 260, r.y, r.z});
    if (UIPanel_Flexible && Flexible) {
        const Vector3 menu = Flexible->transform().position();
        MoveTo(UIPanel_Flexible, {menu.x, menu.y - 80, UIPanel_Flexible->transform().position().z});
    }
    MoveTo(_leaderboard, {r.x + 130, r.y, r.z});
    MoveTo(MoreGames, {r.x - 130, r.y, r.z});
    if (_multiple)
        _multiple->transform().localPosition({-50, 80, _multiple->transform().localPosition().z});
    if (PowerMode)
        PowerMode->transform().localPosition({-50, -45, PowerMode->transform().localPosition().z});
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
    _currentState = state;
    Refresh();
}

void GUIController::Refresh()
{
    const Vector3 slot = _referenceSlot ? _referenceSlot->position() : Vector3{};
    switch (_currentState) {
    case State::TITLE: {
        Show(_howToPlay, true);
        if (MoreGames) {
            const Vector3 mirror = MoreGames->transform().position();
            MoveTo(_howToPlay, {-mirror.x, mirror.y, mirror.z});
        }
        Show(_pause, false);
        Show(_setting, true);
        MoveTo(_setting, slot);
        Show(_multiple, false);
        Show(PowerMode, false);
        Show(_leaderboard, false);
        // The title shows more games again after a game over hid it.
        Show(MoreGames, true);
        Show(Login, true);
        Show(Flexible, false);
        Show(_score, false);
        Show(_title, true);
        _title->Reset();
        _title->Refresh();
        Show(_gameOver, false);
        if (UIPanel_Flexible)
            UIPanel_Flexible->clipping(UIPanel::Clipping::None);
        break;
    }
    case State::TUTORIAL:
    case State::INGAME:
        Show(_howToPlay, true);
        Show(_pause, true);
        Show(_setting, true);
        Show(_multiple, true);
        Show(PowerMode, true);
        Show(_leaderboard, true);
        Show(Login, false);
        Show(Flexible, true);
        Show(_score, true);
        Show(_title, false);
        Show(_gameOver, false);
        if (_currentState == State::INGAME && UIPanel_Flexible) {
            UIPanel_Flexible->clipping(UIPanel::Clipping::SoftClip);
            Flexible->Refresh();
        }
        break;
    case State::GAMEOVER:
        Show(_howToPlay, true);
        if (_multiple)
            MoveTo(_howToPlay, _multiple->transform().position());
        Show(_pause, false);
        Show(_setting, true);
        MoveTo(_setting, slot);
        Show(_multiple, false);
        Show(PowerMode, false);
        Show(_leaderboard, false);
        Show(MoreGames, false);
        Show(Login, false);
        Show(Flexible, false);
        Show(_score, false);
        Show(_title, false);
        Show(_gameOver, true);
        if (UIPanel_Flexible)
            UIPanel_Flexible->clipping(UIPanel::Clipping::None);
        break;
    }
    Refresh_Imp();
}

void GUIController::UpdateScore(int score, int delta, bool isNewRecord) { _score->UpdateScore(score, delta, isNewRecord); }

void GUIController::SetDarkMode()
{
    for (MenuButton* button : std::initializer_list<MenuButton*> {_howToPlay, _leaderboard, _pause, _setting, _multiple,
             _smartShop, PowerMode, MoreGames, Login, Flexible})
        if (button)
            button->Refresh();
    _gameOver->SetDarkMode();
}

void GUIController::DoEscape()
{
    if (_currentState == State::INGAME)
        Callback_OpenPause();
    else
        PopUpController::Open_Quit();
}

void GUIController::FrameStep()
{
    PopUpController::FrameStep();
    _score->FrameStep();
    _gameOver->FrameStep();
    FrameStep_Imp();
}

void GUIController::Callback_OpenHowToPlay()
{
    Show(_howToPlay, false);
    if (_popUp)
        _popUp->Open_HowToPlay();
}

// Without the web views the ranking page has nowhere to show.
void GUIController::Callback_OpenLeaderboard()
{
    if (NetworkMissing())
        return;
    Log::Info("=====LeaderBoard web view");
}

void GUIController::Callback_OpenPause()
{
    Show(_pause, false);
    if (_popUp)
        _popUp->Open_Pause();
}

void GUIController::Callback_Setting()
{
    Show(_setting, false);
    if (_popUp)
        _popUp->Open_Setting();
}

// A mode switched during a volley would change balls already in the air.
void GUIController::Callback_Multiple()
{
    if (VolleyInFlight()) {
        PopUpController::AddAlert(AlertPopUpType::SpeedMode_State_Moving, true);
        return;
    }
    Shooter* shooter = GameShooter();
    if (!shooter)
        return;
    const bool on = PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 0) != 0;
    shooter->SpeedMode(!on);
}

void GUIController::Callback_PowerMode()
{
    if (VolleyInFlight()) {
        PopUpController::AddAlert(AlertPopUpType::PowerMode_State_Moving, true);
        return;
    }
    Shooter* shooter = GameShooter();
    if (!shooter)
        return;
    const bool on = PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 1;
    shooter->PowerMode(!on);
}

void GUIController::Callback_MoreGames()
{
    if (NetworkMissing())
        return;
    PopUpController_Imp::Open_MoreGames();
}

// Nobody can be signed in without the identity service, so the sign-in popup is the only way on.
void GUIController::Callback_Login()
{
    if (NetworkMissing())
        return;
    PopUpController_Imp::Open_Login();
}

void GUIController::Callback_SmartShop() { NetworkMissing(); }
