#include "ui/HowToPlay.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "ui/ColorConfigs.h"
#include "ui/HowToPlay_Initializer.h"
#include "ui/UIUtil.h"

void HowToPlay::Initialize_PhasePopUp()
{
    // The guide lies on the opaque veil; it needs no body or frame of its own.
    UIUtil::Show(_texture_Body, false);
    UIUtil::Show(_texture_Frame, false);
    UIUtil::Paint(_label_Title, ColorConfigs::_Color_TextBlack);
    UIUtil::SetText(_label_Title, TextConfigs::_HowToPlay_Title());
    for (UISprite* line : { _texture_TopLine, _texture_BottomLine, _texture_LeftLine, _texture_RightLine })
        UIUtil::Paint(line, ColorConfigs::_Color_TextBlack);
    if (_initializer)
        _initializer->Initialize();
}

void HowToPlay::StartPhase()
{
    // A tap anywhere in the UI's view turns the page, and nothing outside it: the bars beside a
    // wide screen's column are no part of the game.
    const UIRoot* root = UIRoot::Instance();
    if (!root || !_button_ScreenTouch)
        return;
    const Vector2 view = root->screenSizeInUnits();
    GameObject& touch = _button_ScreenTouch->gameObject();
    if (auto* collider = touch.GetComponent<UICollider>())
        collider->size(view);
    if (auto* sprite = touch.GetComponent<UISprite>())
        sprite->SetDimensions(view.x, view.y);
}
