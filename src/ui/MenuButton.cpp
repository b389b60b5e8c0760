/*
 * Connects a press to the handler given by the GUI and supplies the painting helpers that button
 * subclasses share. Initialize() stores the handler, paints the frame parts, lets the subclass set
 * itself up and attaches the click last.
 */
#include "ui/MenuButton.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISprite.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

MenuButton::MenuButton(GameObject& owner)
    : Component(owner)
{
}

void MenuButton::Initialize(std::function<void()> touchCallback)
{
    _callback_Touch = std::move(touchCallback);
    for (UISprite* part : _texture_FrameParts)
        PaintIcon(part, ColorConfigs::_Color_ButtonFrame);
    Initialize_Button();
    // Follows Initialize_Button(), so a handler given here replaces click entries the subclass
    // added; with an empty handler those entries stay.
    if (_callback_Touch && _button)
        _button->SetOnClick([this] { ButtonResponse_Touch(); });
}

// The analytics event that follows a press belongs to the online services, which this build
// does not have.
void MenuButton::ButtonResponse_Touch()
{
    if (_callback_Touch)
        _callback_Touch();
}

Color MenuButton::BackgroundColor()
{
    return UserData::_OnDarkMode() ? ColorConfigs::_Color_Background : Color::White();
}

void MenuButton::PaintWallAndFloor(UISprite* wall, UISprite* floor)
{
    UIUtil::Paint(wall, ColorConfigs::_Color_ButtonFrame);
    UIUtil::Paint(floor, ColorConfigs::_Color_ButtonBase);
}

void MenuButton::PaintBackground(UISprite* background) { UIUtil::Paint(background, BackgroundColor()); }

void MenuButton::PaintIconInBackground(UISprite* icon, UISprite* background)
{
    PaintBackground(background);
    // Reads the colour back after painting, so the icon looks cut out of its frame; without a
    // background sprite it takes the colour one would have had.
    PaintIcon(icon, background ? background->color() : BackgroundColor());
}

void MenuButton::PaintIcon(UISprite* icon, Color color)
{
    if (!icon)
        return;
    // Collected from the icon's object downward, so an icon made of several shapes changes colour
    // as a whole.
    std::vector<UISprite*> shapes;
    icon->gameObject().GetComponentsInChildren(shapes);
    for (UISprite* shape : shapes)
        shape->color(color);
}
