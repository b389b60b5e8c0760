/*
 * Paints and captions the title page and turns its presses into game starts, popups and web views.
 * Initialize() does the fixed work once: colours, texts and click handlers. Refresh() redoes what
 * can change between visits: the logo's colours, the skip caption and whether the skip button
 * shows. The two start buttons share _isStarting, which TakeStartPress() sets and OnEnable()
 * clears, so one visit starts one game. FrameTick() keeps the backup button in step with a feature
 * that may become ready while the page is open.
 */
#include "ui/Director_Title.h"

#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "online/CloudLogType.h"
#include "online/FN.h"
#include "online/ShareSheetController.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUpController_Imp.h"
#include "popups/TextConfigs.h"
#include "shoot/Shooter.h"
#include "store/GameStatus.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/MenuButton.h"
#include "ui/UIUtil.h"

#include <string>

int Director_Title::SkipTurn() { return Shooter::SkipTurn(); }

// Puts the turn into the translated caption as text. The number can change with the best score, so
// Refresh() builds the caption again.
std::string Director_Title::SkipLabel()
{
    return TextConfigs::Format(TextConfigs::_PlaySkip(), std::to_string(SkipTurn()));
}

void Director_Title::Initialize()
{
    for (UISprite* icon : { _texture_Rating_Icon, _texture_Share_Icon, _texture_Ranking_Icon, _icon_BackUp })
        MenuButton::PaintIcon(icon, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_texture_Rating, ColorConfigs::_Color_TextStrongBlue);
    UIUtil::Paint(_label_Rating, ColorConfigs::_Color_TextStrongBlue);
    UIUtil::Paint(_texture_Share, ColorConfigs::_Color_TextStrongGreen);
    UIUtil::Paint(_label_Share, ColorConfigs::_Color_TextStrongGreen);
    UIUtil::Paint(_texture_Ranking, ColorConfigs::_Color_TextStrongRed);
    UIUtil::Paint(_label_Ranking, ColorConfigs::_Color_TextStrongRed);
    UIUtil::Paint(_texture_Play, ColorConfigs::_Color_TextOrange);
    UIUtil::Paint(_texture_PlaySkip, ColorConfigs::_Color_TextOrange);
    UIUtil::Paint(_label_Play, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_label_PlaySkip, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_texture_BackUp, ColorConfigs::_Color_TextStrongNavy);
    UIUtil::Paint(_label_BackUp, ColorConfigs::_Color_TextStrongNavy);

    UIUtil::SetText(_label_Rating, TextConfigs::_Rating());
    UIUtil::SetText(_label_Share, TextConfigs::_Share());
    UIUtil::SetText(_label_Ranking, TextConfigs::Btn_Ranking());
    UIUtil::SetText(_label_Play, TextConfigs::_Play());
    UIUtil::SetText(_label_PlaySkip, SkipLabel());
    UIUtil::SetText(_label_BackUp, TextConfigs::TitleScene_BackUp_Title());

    // Each handler captures this, so the buttons must not be pressed once this director is gone.
    UIUtil::SetOnClick(_button_Rating, [this] { ButtonResponse_Rating(); });
    UIUtil::SetOnClick(_button_Share, [this] { ButtonResponse_Share(); });
    UIUtil::SetOnClick(_button_Ranking, [this] { ButtonResponse_Ranking(); });
    UIUtil::SetOnClick(_button_Play, [this] { ButtonResponse_Play(); });
    UIUtil::SetOnClick(_button_PlaySkip, [this] { ButtonResponse_PlaySkip(); });
    UIUtil::SetOnClick(_button_BackUp, [this] { ButtonResponse_BackUp(); });
    PaintLogo();
}

void Director_Title::PaintLogo()
{
    // Colours the bricks as if their hp fell along the row: with 5 bricks, index 0 is painted as
    // hp 5 and index 4 as hp 1, so hp never reaches 0. An empty row skips the loop, and count is
    // never passed on as 0.
    const int count = static_cast<int>(_texture_Logo_Bricks.size());
    for (int i = 0; i < count; ++i) {
        const int hp = count - i;
        UIUtil::Paint(_texture_Logo_Bricks[static_cast<std::size_t>(i)],
            ColorConfigs::GetColor_From_HCL(ColorConfigs::GetBrickHue(hp, count),
                ColorConfigs::GetBrickChroma(hp, count), ColorConfigs::GetBrickLuma(hp, count)));
    }
    for (UISprite* dot : _texture_Logo_Guide)
        UIUtil::Paint(dot, ColorConfigs::_Color_BallGuideLine);
    UIUtil::Paint(_texture_Logo_Ball, ColorConfigs::_Color_Ball);
}

void Director_Title::Reset() { }

void Director_Title::Refresh()
{
    PaintLogo();
    UIUtil::SetText(_label_PlaySkip, SkipLabel());
    Direct();
}

// A skip turn of 0 hides the button, since a skip start would then skip nothing.
void Director_Title::Direct() { UIUtil::Show(_button_PlaySkip, SkipTurn() > 0); }

void Director_Title::FrameTick()
{
    // Asked again on every tick because the config and the service can arrive after the page is
    // shown. SetActive() is called only when the answer differs from the button's present state.
    const bool shown = BackUpShown();
    if (_button_BackUp && _button_BackUp->gameObject().activeSelf() != shown)
        _button_BackUp->gameObject().SetActive(shown);
}

bool Director_Title::BackUpShown()
{
    // A config or service that is not there yet counts as off, so the button stays hidden until
    // all four conditions hold.
    const std::optional<RemoteConfigData>& config = CloudController::ConfigData();
    const AppServiceController* service = AppServiceController::instance;
    return config && config->IsBackUpFeature && service && service->IsNewDBInit;
}

void Director_Title::OpenBackUp()
{
    if (CloudController::isLogin())
        PopUpController_Imp::Open_Backup();
    else
        PopUpController_Imp::Open_Login();
}

// The flag is cleared by enabling the page, not by Refresh(): a refresh while a start is pending
// leaves the buttons locked.
void Director_Title::OnEnable() { _isStarting = false; }

bool Director_Title::TakeStartPress()
{
    // Main is tested before the flag is set, so a press that comes while there is no Main does not
    // use up the visit's only start.
    if (_isStarting || !Main::_main)
        return false;
    _isStarting = true;
    return true;
}

void Director_Title::ButtonResponse_Play()
{
    // Logged before the press is judged, so refused second presses are counted too.
    CloudLogController::LogEvent({ CloudLogType::TitleSceneBtn, "Play" });
    if (TakeStartPress())
        Main::StartGame();
}

void Director_Title::ButtonResponse_PlaySkip()
{
    CloudLogController::LogEvent({ CloudLogType::TitleSceneBtn, "PlaySkip" });
    // TakeStartPress() returns true only with Main::_main set, which is what allows the call
    // through it below.
    if (TakeStartPress())
        Main::_main->DelayStartSkipGame();
}

void Director_Title::ButtonResponse_Rating()
{
    CloudLogController::LogEvent({ CloudLogType::TitleSceneBtn, "Rating" });
    if (!UIUtil::NetworkMissing())
        UIUtil::OpenURL(FN::_Market_URL(), "Director_Title.ButtonResponse_Rating() / no store address is set");
}

// The share sheet is not part of this build: with the network there is nothing more to do.
void Director_Title::ButtonResponse_Share()
{
    CloudLogController::LogEvent({ CloudLogType::TitleSceneBtn, "Share" });
    if (!UIUtil::NetworkMissing())
        ShareSheetController::Instance()->ShareText();
}

void Director_Title::ButtonResponse_Ranking()
{
    if (UIUtil::NetworkMissing())
        return;
    Log::Info("=====Ranking Web View");
    if (WebViewController::instance)
        WebViewController::instance->ShowRankingView();
}

void Director_Title::ButtonResponse_BackUp()
{
    CloudLogController::LogEvent({ CloudLogType::TitleSceneBtn, "BackUp" });
    OpenBackUp();
}
