#include "ui/Director_Title.h"

#include "flow/Main.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUpController_Imp.h"
#include "popups/TextConfigs.h"
#include "shoot/Shooter.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/MenuButton.h"

#include <string>

namespace {

void Paint(UIWidget* widget, Color color)
{
    if (widget)
        widget->color(color);
}

void SetText(UILabel* label, const std::string& text)
{
    if (label)
        label->text(text);
}

void SetHandler(UIButton* button, UIButton::Handler handler)
{
    if (!button)
        return;
    button->onClick.clear();
    button->onClick.push_back(std::move(handler));
}

bool NetworkMissing()
{
    if (Network::IsReachable())
        return false;
    PopUpController::AddAlert(AlertPopUpType::Not_Connection_Network, true);
    return true;
}

} // namespace

int Director_Title::SkipTurn()
{
    const int best = UserData::_Score_Best();
    return best <= 0 ? 0 : best / Shooter::SkipGameTurn * Shooter::SkipGameTurn;
}

void Director_Title::Initialize()
{
    for (UISprite* icon : {_texture_Rating_Icon, _texture_Share_Icon, _texture_Ranking_Icon, _icon_BackUp})
        MenuButton::PaintIcon(icon, ColorConfigs::_Color_TextWhite);
    Paint(_texture_Rating, ColorConfigs::_Color_TextStrongBlue);
    Paint(_label_Rating, ColorConfigs::_Color_TextStrongBlue);
    Paint(_texture_Share, ColorConfigs::_Color_TextStrongGreen);
    Paint(_label_Share, ColorConfigs::_Color_TextStrongGreen);
    Paint(_texture_Ranking, ColorConfigs::_Color_TextStrongRed);
    Paint(_label_Ranking, ColorConfigs::_Color_TextStrongRed);
    Paint(_texture_Play, ColorConfigs::_Color_TextOrange);
    Paint(_texture_PlaySkip, ColorConfigs::_Color_TextOrange);
    Paint(_label_Play, ColorConfigs::_Color_TextWhite);
    Paint(_label_PlaySkip, ColorConfigs::_Color_TextWhite);
    Paint(_texture_BackUp, ColorConfigs::_Color_TextStrongNavy);
    Paint(_label_BackUp, ColorConfigs::_Color_TextStrongNavy);

    SetText(_label_Rating, TextConfigs::_Rating());
    SetText(_label_Share, TextConfigs::_Share());
    SetText(_label_Ranking, TextConfigs::Btn_Ranking());
    SetText(_label_Play, TextConfigs::_Play());
    SetText(_label_PlaySkip, TextConfigs::Format(TextConfigs::_PlaySkip(), std::to_string(SkipTurn())));
    SetText(_label_BackUp, TextConfigs::TitleScene_BackUp_Title());

    SetHandler(_button_Rating, [this] { ButtonResponse_Rating(); });
    SetHandler(_button_Share, [this] { ButtonResponse_Share(); });
    SetHandler(_button_Ranking, [this] { ButtonResponse_Ranking(); });
    SetHandler(_button_Play, [this] { ButtonResponse_Play(); });
    SetHandler(_button_PlaySkip, [this] { ButtonResponse_PlaySkip(); });
    SetHandler(_button_BackUp, [this] { ButtonResponse_BackUp(); });
    PaintLogo();
}

void Director_Title::PaintLogo()
{
    const int count = static_cast<int>(_texture_Logo_Bricks.size());
    for (int i = 0; i < count; ++i) {
        const int hp = count - i;
        Paint(_texture_Logo_Bricks[static_cast<std::size_t>(i)],
            ColorConfigs::GetColor_From_HCL(ColorConfigs::GetBrickHue(hp, count), ColorConfigs::GetBrickChroma(hp, count),
                ColorConfigs::GetBrickLuma(hp, count)));
    }
    for (UISprite* dot : _texture_Logo_Guide)
        Paint(dot, ColorConfigs::_Color_BallGuideLine);
    Paint(_texture_Logo_Ball, ColorConfigs::_Color_Ball);
}

void Director_Title::Reset() {}

void Director_Title::Refresh()
{
    PaintLogo();
    SetText(_label_PlaySkip, TextConfigs::Format(TextConfigs::_PlaySkip(), std::to_string(SkipTurn())));
    Direct();
}

void Director_Title::Direct()
{
    if (_button_PlaySkip)
        _button_PlaySkip->gameObject().SetActive(SkipTurn() > 0);
}

// The backup feature is a remote switch of the online services, which this build does not have.
void Director_Title::FrameTick()
{
    if (_button_BackUp && _button_BackUp->gameObject().activeSelf())
        _button_BackUp->gameObject().SetActive(false);
}

void Director_Title::OnEnable() { _isStarting = false; }

void Director_Title::ButtonResponse_Play()
{
    if (_isStarting || !Main::_main)
        return;
    _isStarting = true;
    Main::StartGame();
}

void Director_Title::ButtonResponse_PlaySkip()
{
    if (_isStarting || !Main::_main)
        return;
    _isStarting = true;
    Main::_main->DelayStartSkipGame();
}

void Director_Title::ButtonResponse_Rating()
{
    if (NetworkMissing())
        return;
    if (FN::_Market_URL().empty()) {
        Log::Warning("Director_Title.ButtonResponse_Rating() / no store address is set");
        return;
    }
    Device::OpenURL(FN::_Market_URL());
}

// The share sheet is not part of this build: with the network there is nothing more to do.
void Director_Title::ButtonResponse_Share() { NetworkMissing(); }

void Director_Title::ButtonResponse_Ranking()
{
    if (NetworkMissing())
        return;
    Log::Info("=====Ranking Web View");
}

// Nobody is signed in without the identity service: the sign-in popup.
void Director_Title::ButtonResponse_BackUp() { PopUpController_Imp::Open_Login(); }
