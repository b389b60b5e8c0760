/*
 * Builds every screen and menu button of the UI out of simple shapes, with positions in UI units
 * and no image files. Small helpers add a sprite, label or touch object, larger ones make a button
 * style from them, and a Build function per button or screen stores the resulting pointers in its
 * component. GuiScene::Build runs these and wires the results into the GUI controller, apart from
 * the popup pointer, which GameScene sets later. Drawing order comes from the depth constants, and
 * sprites added through AddOutline are also listed in their button's frame parts. Most texts and
 * colours are left to the components.
 */
#include "scene/GuiScene.h"

#include "platform/engine/Engine.h"
#include "platform/render/Font.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "ui/Director_GameOver.h"
#include "ui/Director_Title.h"
#include "ui/GUIController_Imp.h"
#include "ui/GUI_Score.h"
#include "ui/MenuButton_Flexible.h"
#include "ui/MenuButton_HowToPlay.h"
#include "ui/MenuButton_Leaderboard.h"
#include "ui/MenuButton_Login.h"
#include "ui/MenuButton_MoreGames.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_Pause.h"
#include "ui/MenuButton_PowerMode.h"
#include "ui/MenuButton_Setting.h"
#include "ui/MenuButton_SmartShop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

// Layout in UI units of the 1080 x 1920 reference. On a 9:16 phone the playfield covers
// y -540..540, so the menu row lives in the band above it and the mode buttons in the one below.
namespace {

using Shape = UISprite::Shape;
using Alignment = UILabel::Alignment;

// Widget depths: the game-over veil, then the screens' content, then the menu buttons on top.
constexpr int kDepthVeil = 10;
// Screens use this depth for plates and texts and the next one for what lies on a plate, so both
// stay below the menu buttons, which start at 50.
constexpr int kDepthScreen = 20;
// The raised buttons put the BG plate at this depth, the Wall sprite at kDepthFloor and the Floor
// sprite at kDepthFace.
constexpr int kDepthWall = 50;
constexpr int kDepthFloor = 51;
constexpr int kDepthFace = 52;
constexpr int kDepthOutline = 53;
constexpr int kDepthIcon = 54;
// The active icon repeats the normal icon's shapes one step higher, so it covers it exactly when
// shown.
constexpr int kDepthActive = 55;

// The touch area is 8 units larger, 112 in all. Neighbours on the right of the row stand 130
// apart, which leaves 18 units between their touch areas.
constexpr float kMenuButtonSize = 104;
constexpr float kMenuRowY = -110; // below the top edge
// The reference slot R and the menu buttons of the row, from the middle of the top edge.
constexpr Vector2 kReferenceSlot { 300, kMenuRowY };
// The outermost button on the left: its touch area reaches x = -450 - 56 = -506, inside the
// reference's left edge at -540.
constexpr Vector2 kPausePosition { -450, kMenuRowY };
constexpr Vector2 kLoginPosition { -300, kMenuRowY };
constexpr Vector2 kMoreGamesPosition { 170, kMenuRowY };
constexpr Vector2 kLeaderboardPosition { 300, kMenuRowY };
constexpr Vector2 kFlexiblePosition { 430, kMenuRowY };
// Directly below the MoreGames button. On the 1920 high reference its centre is at y = 960 - 260 =
// 700 and its touch area ends at 644, still above the playfield's 540.
constexpr Vector2 kSmartShopPosition { 170, kMenuRowY - 150 };
// The mode buttons' group, from the bottom-right corner. On the wide layout the two buttons
// stand one above the other and just fill the band below a 3:4 screen's playfield.
constexpr Vector2 kModeGroupOffset { -90, 110 };

constexpr const char* kDisplayFontName = "JALNANOTF";

// The position is relative to the parent and the rotation is in degrees. The corner radius follows
// the shorter side, so a 100 x 50 plate gets 15; callers that want a pill or a fixed radius set it
// again afterwards.
UISprite& AddSprite(
    GameObject& parent, std::string name, Shape shape, Vector2 size, Vector2 at, int depth, float rotation = 0)
{
    GameObject& object = parent.CreateChild(std::move(name));
    object.transform().localPosition({ at.x, at.y, 0 });
    object.transform().localRotationZ(rotation);
    UISprite& sprite = object.AddComponent<UISprite>(shape);
    sprite.SetDimensions(size.x, size.y);
    sprite.depth(depth);
    sprite.cornerRadius(std::min(size.x, size.y) * 0.3f);
    return sprite;
}

// An empty holder for an icon made of several shapes: it draws nothing itself.
UISprite& AddIcon(GameObject& parent, std::string name, Vector2 at, int depth)
{
    return AddSprite(parent, std::move(name), Shape::Rect, { 0, 0 }, at, depth);
}

// Without the display flag no font is set here, so the label keeps the one it was created with.
UILabel& AddLabel(GameObject& parent, std::string name, Vector2 at, int fontSize, int depth,
    Alignment alignment = Alignment::Center, bool display = false)
{
    GameObject& object = parent.CreateChild(std::move(name));
    object.transform().localPosition({ at.x, at.y, 0 });
    UILabel& label = object.AddComponent<UILabel>();
    label.fontSize(fontSize);
    label.depth(depth);
    label.alignment(alignment);
    if (display) {
        label.font(Font::Display());
        label.fontName(kDisplayFontName);
    }
    return label;
}

// Collider and button must be on the same object, because GameView and Wire look for both there.
// The touch size is independent of what is drawn.
GameObject& AddButtonObject(GameObject& parent, std::string name, Vector2 at, Vector2 touchSize)
{
    GameObject& object = parent.CreateChild(std::move(name));
    object.transform().localPosition({ at.x, at.y, 0 });
    object.AddComponent<UICollider>(touchSize);
    object.AddComponent<UIButton>();
    return object;
}

// Works for any component with a _button pointer; the UIButton it fetches was added by
// AddButtonObject just before, so it is always found.
template <class T> T& AddMenuButton(GameObject& parent, std::string name, Vector2 at)
{
    GameObject& object = AddButtonObject(parent, std::move(name), at, { kMenuButtonSize + 8, kMenuButtonSize + 8 });
    T& button = object.AddComponent<T>();
    button._button = object.GetComponent<UIButton>();
    return button;
}

// The raised look: a dark wall under a lighter floor, on a background plate that sets the
// button off the screen in light mode.
template <class T> T& AddRaisedMenuButton(GameObject& parent, std::string name, Vector2 at)
{
    T& button = AddMenuButton<T>(parent, std::move(name), at);
    GameObject& o = button.gameObject();
    // With s = 104 the Wall covers y -55 to 49 and the Floor -41 to 47, so 14 units of wall show
    // below the floor and only 2 above. That difference makes the button look raised.
    const float s = kMenuButtonSize;
    button.BG = &AddSprite(o, "BG", Shape::RoundedRect, { s + 8, s + 12 }, { 0, -3 }, kDepthWall);
    button._texture_Wall = &AddSprite(o, "Wall", Shape::RoundedRect, { s - 4, s }, { 0, -3 }, kDepthFloor);
    button._texture_Floor = &AddSprite(o, "Floor", Shape::RoundedRect, { s - 16, s - 16 }, { 0, 3 }, kDepthFace);
    return button;
}

// A shape in the frame colour; icon parts pass kDepthIcon to lie above the outlines.
UISprite& AddOutline(
    MenuButton& button, std::string name, Shape shape, Vector2 size, Vector2 at, int depth = kDepthOutline)
{
    // Only the sprite made here enters the frame list. Children added to it later with AddSprite
    // do not, and code that walks the list will not reach them.
    UISprite& sprite = AddSprite(button.gameObject(), std::move(name), shape, size, at, depth);
    button._texture_FrameParts.push_back(&sprite);
    return sprite;
}

// A lightning bolt: two right-angled wedges, one pointing up and one down, meeting in a step;
// their holder narrows them into a tall bolt (the icon itself is left to the pulse's scale).
void AddBolt(GameObject& icon, int depth)
{
    // The narrowing is on this inner object, so a scale set on the icon multiplies with it and
    // does not overwrite it.
    GameObject& bolt = icon.CreateChild("Bolt");
    bolt.transform().localScale({ 0.75f, 1, 1 });
    // An unrotated triangle points right, its width running from base to tip. A right angle with
    // legs of 34 needs a base of 34 x 1.414 = 48.1 and a height of 34 / 1.414 = 24.0; the 45
    // degree turns then bring the legs upright and level. The two wedges overlap around the centre
    // and together span 52 x 60, which the holder narrows to 39 x 60.
    constexpr float leg = 34;
    const Vector2 size { leg / std::numbers::sqrt2_v<float>, leg * std::numbers::sqrt2_v<float> };
    AddSprite(bolt, "Upper", Shape::Triangle, size, { -0.5f, 4.5f }, depth, -45);
    AddSprite(bolt, "Lower", Shape::Triangle, size, { 0.5f, -4.5f }, depth, 135);
}

void AddChevrons(GameObject& icon, int depth)
{
    // The first triangle spans x -24 to 2 and the second -2 to 24, so they overlap by 4 units and
    // read as one double arrow.
    AddSprite(icon, "Chevron_1", Shape::Triangle, { 26, 34 }, { -11, 0 }, depth);
    AddSprite(icon, "Chevron_2", Shape::Triangle, { 26, 34 }, { 11, 0 }, depth);
}

// Three bars of a podium standing on y = bottom, `scale` times the menu button's size.
void AddPodium(GameObject& parent, float bottom, int depth, UISprite** bars, float scale = 1)
{
    // A sprite is placed by its middle, so each bar is raised by half its height to stand on the
    // same line. The scale applies to the bars and their spacing but not to bottom, which is in
    // the parent's units. The caller's array must have room for three pointers.
    const float heights[3] = { 20, 36, 28 };
    const float xs[3] = { -17, 0, 17 };
    for (int i = 0; i < 3; ++i)
        bars[i] = &AddSprite(parent, "Bar_" + std::to_string(i + 1), Shape::Rect, { 14 * scale, heights[i] * scale },
            { xs[i] * scale, bottom + heights[i] * scale / 2 }, depth);
}

MenuButton_Pause& BuildPause(GameObject& parent)
{
    auto& b = AddRaisedMenuButton<MenuButton_Pause>(parent, "_pause", kPausePosition);
    // Both bars are frame parts and are also kept by name, so the button can reach them singly or
    // with the rest of the frame.
    b._texture_Icon_1 = &AddOutline(b, "_texture_Icon_1", Shape::RoundedRect, { 14, 42 }, { -12, 2 }, kDepthIcon);
    b._texture_Icon_2 = &AddOutline(b, "_texture_Icon_2", Shape::RoundedRect, { 14, 42 }, { 12, 2 }, kDepthIcon);
    return b;
}

MenuButton_HowToPlay& BuildHowToPlay(GameObject& parent)
{
    // Its parent is the flexible panel, not the menu row. This and the setting button both start
    // at the panel's origin; no spacing between them is set here.
    auto& b = AddRaisedMenuButton<MenuButton_HowToPlay>(parent, "_howToPlay", { 0, 0 });
    UISprite& ring = AddOutline(b, "_texture_Icon", Shape::Ring, { 56, 56 }, { 0, 2 }, kDepthIcon);
    ring.lineWidth(6);
    // Dot and stem are children of the ring and move with it, but they are not in the frame list.
    AddSprite(ring.gameObject(), "Dot", Shape::Circle, { 11, 11 }, { 0, 12 }, kDepthIcon);
    AddSprite(ring.gameObject(), "Stem", Shape::RoundedRect, { 10, 22 }, { 0, -7 }, kDepthIcon);
    b._texture_Icon = &ring;
    return b;
}

MenuButton_Setting& BuildSetting(GameObject& parent)
{
    auto& b = AddRaisedMenuButton<MenuButton_Setting>(parent, "_setting", { 0, 0 });
    UISprite& gear = AddOutline(b, "_texture_Icon", Shape::Ring, { 40, 40 }, { 0, 2 }, kDepthIcon);
    gear.lineWidth(10);
    for (int i = 0; i < 8; ++i) {
        // Each tooth is turned by its own angle so that its 12 unit side points outwards. Centred
        // 23 from the middle it reaches from 17 to 29, which sinks its foot into the rim of the
        // ring of radius 20.
        const float angle = 45.0f * static_cast<float>(i);
        const float rad = angle * 3.14159265f / 180.0f;
        AddSprite(gear.gameObject(), "Tooth_" + std::to_string(i + 1), Shape::Rect, { 12, 11 },
            { 23 * std::cos(rad), 23 * std::sin(rad) }, kDepthIcon, angle);
    }
    b._texture_Icon = &gear;
    return b;
}

MenuButton_Leaderboard& BuildLeaderboard(GameObject& parent)
{
    auto& b = AddRaisedMenuButton<MenuButton_Leaderboard>(parent, "_leaderboard", kLeaderboardPosition);
    // The base line is 6 high and centred at -19, so its top is at -16, exactly where the podium's
    // bars stand.
    b._texture_Icon = &AddOutline(b, "_texture_Icon", Shape::Rect, { 54, 6 }, { 0, -19 });
    UISprite* bars[3];
    AddPodium(b.gameObject(), -16, kDepthIcon, bars);
    b._texture_Icon_1 = bars[0];
    b._texture_Icon_2 = bars[1];
    b._texture_Icon_3 = bars[2];
    // AddPodium creates plain sprites, so the bars have to be added to the frame list by hand.
    for (UISprite* bar : bars)
        b._texture_FrameParts.push_back(bar);
    return b;
}

MenuButton_MoreGames& BuildMoreGames(GameObject& parent)
{
    auto& b = AddRaisedMenuButton<MenuButton_MoreGames>(parent, "MoreGames", kMoreGamesPosition);
    UISprite& icon = AddIcon(b.gameObject(), "_texture_Icon", { 0, 2 }, kDepthIcon);
    for (int i = 0; i < 4; ++i) {
        // Fills the grid row by row from the top left. The outlines hang on the button and the
        // tiles on the icon, which itself sits at y = 2; the extra 2 for the outlines keeps each
        // pair concentric, with a rim of (25 - 13) / 2 = 6 units.
        const Vector2 at { i % 2 == 0 ? -14.0f : 14.0f, i < 2 ? 14.0f : -14.0f };
        AddOutline(b, "Tile_Outline_" + std::to_string(i + 1), Shape::RoundedRect, { 25, 25 }, { at.x, at.y + 2 });
        AddSprite(icon.gameObject(), "Tile_" + std::to_string(i + 1), Shape::RoundedRect, { 13, 13 }, at, kDepthIcon);
    }
    b._texture_Icon = &icon;
    return b;
}

MenuButton_SmartShop& BuildSmartShop(GameObject& parent)
{
    auto& b = AddRaisedMenuButton<MenuButton_SmartShop>(parent, "_smartShop", kSmartShopPosition);
    // The ring spans y 3 to 29 while the bag's outline ends at 16, so its lower half merges into
    // the outline and only the upper half stands out as a handle. The bag itself, one depth
    // higher, covers the part of the ring below y = 10.
    UISprite& handle = AddOutline(b, "Handle", Shape::Ring, { 26, 26 }, { 0, 16 });
    handle.lineWidth(6);
    AddOutline(b, "Bag_Outline", Shape::RoundedRect, { 50, 42 }, { 0, -5 });
    b._texture_Icon
        = &AddSprite(b.gameObject(), "_texture_Icon", Shape::RoundedRect, { 38, 30 }, { 0, -5 }, kDepthIcon);
    return b;
}

MenuButton_Login& BuildLogin(GameObject& parent)
{
    // A flat round button: it has a BG and a plate but no wall or floor, so _texture_Wall and
    // _texture_Floor are not set here.
    auto& b = AddMenuButton<MenuButton_Login>(parent, "Login", kLoginPosition);
    b.BG = &AddSprite(b.gameObject(), "BG", Shape::Circle, { kMenuButtonSize, kMenuButtonSize }, { 0, 0 }, kDepthWall);
    AddOutline(b, "Plate", Shape::Circle, { 94, 94 }, { 0, 0 });
    UISprite& head = AddSprite(b.gameObject(), "Sprite_Icon", Shape::Circle, { 28, 28 }, { 0, 14 }, kDepthIcon);
    // The body is a child of the head, so -31 counts from the head's middle at 14 and puts the
    // body at y = -17. Whatever moves or scales the head takes the body along.
    UISprite& body = AddSprite(head.gameObject(), "Body", Shape::RoundedRect, { 52, 26 }, { 0, -31 }, kDepthIcon);
    body.cornerRadius(13);
    b.Sprite_Icon = &head;
    return b;
}

// Named after its button: every label of the UI has a name of its own.
UILabel& AddTurnCount(GameObject& button)
{
    // The prefix gives names such as _multiple.Label_TurnCount. GameView::VisibleLabels uses names
    // as keys, so without it one mode's count would replace the other's.
    return AddLabel(
        button, button.name() + ".Label_TurnCount", { kMenuButtonSize / 2 + 10, 0 }, 40, kDepthIcon, Alignment::Left);
}

MenuButton_Multiple& BuildMultiple(GameObject& parent)
{
    auto& b = AddMenuButton<MenuButton_Multiple>(parent, "_multiple", { -175, 0 });
    UISprite& bg
        = AddSprite(b.gameObject(), "BG", Shape::RoundedRect, { MenuButton_Mode::SIZE_BG, 92 }, { 0, 0 }, kDepthWall);
    // Half the height of 92, which turns the plate into a pill; the inner plate does the same with
    // 39 for 78.
    bg.cornerRadius(46);
    b.BG = &bg;
    AddOutline(b, "Plate", Shape::RoundedRect, { 98, 78 }, { 0, 0 }).cornerRadius(39);
    UISprite& icon = AddIcon(b.gameObject(), "Sprite_Icon", { 0, 0 }, kDepthIcon);
    AddChevrons(icon.gameObject(), kDepthIcon);
    b.Sprite_Icon = &icon;
    // A second copy of the chevrons on a holder of its own, so the active look can be switched or
    // scaled without touching the normal icon.
    UISprite& active = AddIcon(b.gameObject(), "Sprite_Active", { 0, 0 }, kDepthActive);
    AddChevrons(active.gameObject(), kDepthActive);
    b.Sprite_Active = &active;
    b.Label_TurnCount = &AddTurnCount(b.gameObject());
    return b;
}

MenuButton_PowerMode& BuildPowerMode(GameObject& parent)
{
    // Unlike the pill of the multiple button this one has the raised look, yet it carries the same
    // active icon and turn count.
    auto& b = AddRaisedMenuButton<MenuButton_PowerMode>(parent, "PowerMode", { -50, 0 });
    UISprite& icon = AddIcon(b.gameObject(), "_texture_Icon", { 0, 2 }, kDepthIcon);
    AddBolt(icon.gameObject(), kDepthIcon);
    b._texture_Icon = &icon;
    UISprite& active = AddIcon(b.gameObject(), "Sprite_Active", { 0, 2 }, kDepthActive);
    AddBolt(active.gameObject(), kDepthActive);
    b.Sprite_Active = &active;
    b.Label_TurnCount = &AddTurnCount(b.gameObject());
    return b;
}

MenuButton_Flexible& BuildFlexible(GameObject& parent, UIPanel& panel)
{
    auto& b = AddRaisedMenuButton<MenuButton_Flexible>(parent, "Flexible", kFlexiblePosition);
    // The bars lie at y 16, 2 and -12, so the group is centred on 2 like the other raised buttons'
    // icons.
    for (int i = 0; i < 3; ++i)
        AddOutline(b, "Bar_" + std::to_string(i + 1), Shape::RoundedRect, { 50, 9 },
            { 0, 16 - 14.0f * static_cast<float>(i) }, kDepthIcon);
    // The button only keeps a pointer to the panel. It is not inside it, so it stays visible when
    // the panel is faded or clipped.
    b.Panel_Flexible = &panel;
    return b;
}

GUI_Score& BuildScore(GameObject& parent)
{
    GameObject& object = parent.CreateChild("_score");
    GUI_Score& score = object.AddComponent<GUI_Score>();
    // Titles end at the column and the record starts there; the score, right-aligned, ends where
    // the record ends, so the two numbers line up on the right.
    constexpr float column = -170;
    // Right-aligned at the column, the titles grow to the left, so a longer text in another
    // language does not run into the numbers.
    score._label_Record_Title
        = &AddLabel(object, "_label_Record_Title", { column, -82 }, 36, kDepthScreen, Alignment::Right);
    score._label_Record_Value
        = &AddLabel(object, "_label_Record_Value", { column, -82 }, 40, kDepthScreen, Alignment::Left, true);
    score._label_Score_Title
        = &AddLabel(object, "_label_Score_Title", { column, -140 }, 44, kDepthScreen, Alignment::Right);
    score._label_Score_Value
        = &AddLabel(object, "_label_Score_Value", { column, -140 }, 44, kDepthScreen, Alignment::Right, true);
    return score;
}

// A pill with a label on it; the collider sits on the button object.
GameObject& AddPill(GameObject& parent, std::string name, Vector2 at, Vector2 size, UISprite*& plate,
    std::string plateName, UILabel*& label, std::string labelName, int fontSize, bool display = false)
{
    // The touch area is 20 wider and 10 higher than the plate. Plate and label are handed back
    // through the reference parameters because the return value is the button's object, which
    // callers need for the UIButton and for further children.
    GameObject& object = AddButtonObject(parent, std::move(name), at, { size.x + 20, size.y + 10 });
    plate = &AddSprite(object, std::move(plateName), Shape::RoundedRect, size, { 0, 0 }, kDepthScreen);
    plate->cornerRadius(size.y / 2);
    label = &AddLabel(object, std::move(labelName), { 0, 0 }, fontSize, kDepthScreen + 1, Alignment::Center, display);
    return object;
}

// A round button of the title with a white icon and its caption below, in the button's colour.
GameObject& AddTitleRoundButton(
    GameObject& parent, std::string name, Vector2 at, UISprite*& plate, UILabel*& caption, std::string labelName)
{
    // One touch area covers both plate and caption: 290 high and centred at -25, it reaches from y
    // -170 to 120, while the plate spans -55 to 95 and the caption sits at -112. In the title the
    // buttons stand 280 apart, leaving 30 units between areas.
    GameObject& object = AddButtonObject(parent, std::move(name), at, { 250, 290 });
    object.GetComponent<UICollider>()->center({ 0, -25 });
    plate = &AddSprite(object, "Plate", Shape::Circle, { 150, 150 }, { 0, 20 }, kDepthScreen);
    caption = &AddLabel(object, std::move(labelName), { 0, -112 }, 36, kDepthScreen);
    // As wide as the touch area, so a long caption cannot reach into the neighbour's.
    caption->maxWidth(250);
    return object;
}

// A five-pointed star: a spike on each side of a pentagon, and the disc through the pentagon's
// corners that fills its middle.
UISprite& AddStar(GameObject& parent, Vector2 at)
{
    UISprite& icon = AddIcon(parent, "_texture_Rating_Icon", at, kDepthScreen + 1);
    // The tips lie 46 from the centre and the pentagon's corners 17.6. Each side is then 17.6 x
    // cos 36 = 14.2 from the centre and 20.7 long, which gives the spikes' base.
    constexpr float outer = 46, inner = outer * 0.381966f;
    const float half = std::numbers::pi_v<float> / 5;
    const float base = inner * std::cos(half);
    for (int i = 0; i < 5; ++i) {
        const float angle = 90 + 72.0f * static_cast<float>(i);
        const float rad = angle * std::numbers::pi_v<float> / 180;
        // The spike is placed by its middle, so it goes halfway between the side at 14.2 and the
        // tip at 46, about 30.1 out. Starting at 90 degrees puts the first tip straight up.
        const float mid = (outer + base) / 2;
        AddSprite(icon.gameObject(), "Point_" + std::to_string(i + 1), Shape::Triangle,
            { outer - base, 2 * inner * std::sin(half) }, { mid * std::cos(rad), mid * std::sin(rad) },
            kDepthScreen + 1, angle);
    }
    AddSprite(icon.gameObject(), "Middle", Shape::Circle, { 2 * inner, 2 * inner }, { 0, 0 }, kDepthScreen + 1);
    return icon;
}

UISprite& AddShareGlyph(GameObject& parent, Vector2 at)
{
    UISprite& icon = AddIcon(parent, "_texture_Share_Icon", at, kDepthScreen + 1);
    const Vector2 dots[3] = { { -22, 0 }, { 22, 24 }, { 22, -24 } };
    for (int i = 0; i < 3; ++i)
        AddSprite(
            icon.gameObject(), "Dot_" + std::to_string(i + 1), Shape::Circle, { 26, 26 }, dots[i], kDepthScreen + 1);
    // The links run from the left dot to the two right ones, 44 across and 24 up or down. That is
    // a slope of about 28.6 degrees and a length of 50.1, hence bars of 50 centred halfway, at y =
    // 12 and -12. Moving a dot means changing these numbers too.
    const float angle = std::atan2(24.0f, 44.0f) * 180.0f / 3.14159265f;
    AddSprite(icon.gameObject(), "Link_1", Shape::Rect, { 50, 7 }, { 0, 12 }, kDepthScreen + 1, angle);
    AddSprite(icon.gameObject(), "Link_2", Shape::Rect, { 50, 7 }, { 0, -12 }, kDepthScreen + 1, -angle);
    return icon;
}

void BuildLogo(GameObject& parent, Director_Title& title)
{
    GameObject& logo = parent.CreateChild("Logo");
    logo.transform().localPosition({ 0, 330, 0 });
    for (int i = 0; i < 5; ++i) {
        // Bricks are 136 wide at a spacing of 150, so the row has gaps of 14 and runs from -300 to
        // 300 by its centres.
        UISprite& brick = AddSprite(logo, "Brick_" + std::to_string(i + 1), Shape::RoundedRect, { 136, 88 },
            { -300 + 150.0f * static_cast<float>(i), 90 }, kDepthScreen);
        brick.cornerRadius(14);
        title._texture_Logo_Bricks.push_back(&brick);
    }
    for (int i = 0; i < 4; ++i) {
        // The dots climb a 45 degree diagonal from (-150, -150) to (-15, -15), and the ball at
        // (40, 40) continues it.
        UISprite& dot = AddSprite(logo, "Guide_" + std::to_string(i + 1), Shape::Circle, { 16, 16 },
            { -150 + 45.0f * static_cast<float>(i), -150 + 45.0f * static_cast<float>(i) }, kDepthScreen);
        title._texture_Logo_Guide.push_back(&dot);
    }
    // The ball's top at y = 62 overlaps the middle brick, whose lower edge is at 46, so it needs
    // the higher depth to be drawn in front.
    title._texture_Logo_Ball = &AddSprite(logo, "Ball", Shape::Circle, { 44, 44 }, { 40, 40 }, kDepthScreen + 1);
}

Director_Title& BuildTitle(GameObject& parent)
{
    GameObject& screen = parent.CreateChild("_title");
    Director_Title& t = screen.AddComponent<Director_Title>();
    BuildLogo(screen, t);

    GameObject& rating = AddTitleRoundButton(
        screen, "_button_Rating", { -280, 20 }, t._texture_Rating, t._label_Rating, "_label_Rating");
    AddStar(rating, { 0, 20 });
    // Found by the name AddStar gives the icon; renaming it there alone would leave this lookup
    // without a result to dereference.
    t._texture_Rating_Icon = rating.Find("_texture_Rating_Icon")->GetComponent<UISprite>();
    t._button_Rating = rating.GetComponent<UIButton>();

    GameObject& share
        = AddTitleRoundButton(screen, "_button_Share", { 0, 20 }, t._texture_Share, t._label_Share, "_label_Share");
    t._texture_Share_Icon = &AddShareGlyph(share, { 0, 20 });
    t._button_Share = share.GetComponent<UIButton>();

    GameObject& ranking = AddTitleRoundButton(
        screen, "_button_Ranking", { 280, 20 }, t._texture_Ranking, t._label_Ranking, "_label_Ranking");
    UISprite& podium = AddIcon(ranking, "_texture_Ranking_Icon", { 0, 14 }, kDepthScreen + 1);
    UISprite* bars[3];
    // At 1.5 times the size the bars still stand on -26, where the base line added next has its
    // top edge.
    AddPodium(podium.gameObject(), -26, kDepthScreen + 1, bars, 1.5f);
    AddSprite(podium.gameObject(), "Base", Shape::Rect, { 86, 8 }, { 0, -30 }, kDepthScreen + 1);
    t._texture_Ranking_Icon = &podium;
    t._button_Ranking = ranking.GetComponent<UIButton>();

    GameObject& play = AddPill(screen, "_button_Play", { 0, -250 }, { 520, 140 }, t._texture_Play, "_texture_Play",
        t._label_Play, "_label_Play", 76, true);
    t._button_Play = play.GetComponent<UIButton>();

    GameObject& skip = AddPill(screen, "_button_PlaySkip", { 0, -410 }, { 440, 110 }, t._texture_PlaySkip,
        "_texture_PlaySkip", t._label_PlaySkip, "_label_PlaySkip", 56, true);
    t._button_PlaySkip = skip.GetComponent<UIButton>();

    // Not a pill: the touch area covers a round icon on the left and a text that starts to the
    // right of it, so a tap on either works.
    GameObject& backup = AddButtonObject(screen, "_button_BackUp", { 0, -720 }, { 520, 110 });
    t._texture_BackUp = &AddSprite(backup, "_texture_BackUp", Shape::Circle, { 90, 90 }, { -200, 0 }, kDepthScreen);
    UISprite& arrow = AddIcon(backup, "_icon_BackUp", { -200, 0 }, kDepthScreen + 1);
    // Turned by 90 degrees the triangle points up and spans y -3 to 23. The shaft ends at 1, so
    // the two overlap and show no gap.
    AddSprite(arrow.gameObject(), "Head", Shape::Triangle, { 26, 40 }, { 0, 10 }, kDepthScreen + 1, 90);
    AddSprite(arrow.gameObject(), "Shaft", Shape::Rect, { 12, 26 }, { 0, -12 }, kDepthScreen + 1);
    t._icon_BackUp = &arrow;
    t._label_BackUp = &AddLabel(backup, "_label_BackUp", { -135, 0 }, 42, kDepthScreen, Alignment::Left);
    t._button_BackUp = backup.GetComponent<UIButton>();
    return t;
}

// A square button of the game-over screen: the plate, and the caption below it that the screen
// keeps hidden; the caller adds the icon.
GameObject& AddSquareButton(GameObject& parent, std::string name, Vector2 at, UISprite*& plate, std::string plateName,
    UILabel*& caption, std::string captionName)
{
    GameObject& object = AddButtonObject(parent, std::move(name), at, { 180, 180 });
    plate = &AddSprite(object, std::move(plateName), Shape::RoundedRect, { 170, 170 }, { 0, 0 }, kDepthScreen);
    caption = &AddLabel(object, std::move(captionName), { 0, -110 }, 36, kDepthScreen);
    return object;
}

// For objects made by AddButtonObject, which always have both components. The references are
// overwritten, whatever they held before.
void Wire(GameObject& object, UIButton*& button, UICollider*& collider)
{
    button = object.GetComponent<UIButton>();
    collider = object.GetComponent<UICollider>();
}

Director_GameOver& BuildGameOver(GameObject& parent)
{
    GameObject& screen = parent.CreateChild("_gameOver");
    Director_GameOver& g = screen.AddComponent<Director_GameOver>();

    // Bigger than the UI's view of any screen; the UI camera's viewport clips it to the column.
    g._texture_Screen = &AddSprite(screen, "_texture_Screen", Shape::Rect,
        { UIRoot::kReferenceWidth * 8, UIRoot::kReferenceHeight * 8 }, { 0, 0 }, kDepthVeil);
    g._label_Title = &AddLabel(screen, "_label_Title", { 0, 560 }, 132, kDepthScreen, Alignment::Center, true);
    g._label_FinalScore = &AddLabel(screen, "_label_FinalScore", { 0, 380 }, 68, kDepthScreen, Alignment::Center, true);
    g._label_RankingScore = &AddLabel(screen, "_label_RankingScore", { 0, 290 }, 48, kDepthScreen);
    g._label_IsNewRecord
        = &AddLabel(screen, "_label_IsNewRecord", { 0, 170 }, 64, kDepthScreen, Alignment::Center, true);
    // Swings the label between its normal size and 1.15 times that, over and over. The tween is
    // kept in the screen's component, which can then control it.
    auto& pulse
        = g._label_IsNewRecord->gameObject().AddComponent<TweenScale>(Vector3 { 1, 1, 1 }, Vector3 { 1.15f, 1.15f, 1 });
    pulse.duration = 0.6f;
    pulse.style = UITweener::Style::PingPong;
    g._tweener_IsNewRecord = &pulse;

    GameObject& share = AddPill(screen, "_button_ShareScore", { 0, 10 }, { 580, 116 }, g._texture_ShareScore_BG,
        "_texture_ShareScore_BG", g._label_ShareScore, "_label_ShareScore", 50);
    Wire(share, g._button_ShareScore, g._collider_ShareScore);

    GameObject& ranking = AddPill(screen, "_button_Leaderboard", { 0, -140 }, { 580, 116 }, g._texture_Leaderboard,
        "_texture_Leaderboard", g._label_Leaderboard, "_label_Leaderboard", 50);
    Wire(ranking, g._button_Leaderboard, g._collider_Leaderboard);

    GameObject& home = AddSquareButton(screen, "_button_BackToHome", { -140, -340 }, g._texture_BackToHome,
        "_texture_BackToHome", g._label_BackToHome, "_label_BackToHome");
    UISprite& house = AddIcon(home, "_texture_Icon_Home", { 0, 0 }, kDepthScreen + 1);
    // The roof points up, covering y -1 to 45 and 18 units more than the body on each side; the
    // body's top at 4 reaches under it.
    AddSprite(house.gameObject(), "Roof", Shape::Triangle, { 46, 100 }, { 0, 22 }, kDepthScreen + 1, 90);
    AddSprite(house.gameObject(), "Body", Shape::Rect, { 64, 48 }, { 0, -20 }, kDepthScreen + 1);
    g._texture_Icon_Home = &house;
    Wire(home, g._button_BackToHome, g._collider_BackToHome);

    GameObject& restart = AddSquareButton(screen, "_button_Restart", { 140, -340 }, g._texture_Restart,
        "_texture_Restart", g._label_Restart, "_label_Restart");
    UISprite& loop = AddSprite(restart, "_texture_Icon_Restart", Shape::Ring, { 84, 84 }, { 0, -4 }, kDepthScreen + 1);
    loop.lineWidth(15);
    // Placed on the upper rim and pointing right, the triangle makes the closed ring read as a
    // clockwise turn.
    AddSprite(loop.gameObject(), "Arrow", Shape::Triangle, { 30, 38 }, { 8, 35 }, kDepthScreen + 1);
    g._texture_Icon_Restart = &loop;
    Wire(restart, g._button_Restart, g._collider_Rastart);

    GameObject& skip = AddPill(screen, "_button_RestartSkip", { 0, -520 }, { 450, 116 }, g._texture_RestartSkip,
        "_texture_RestartSkip", g._label_RestartSkip, "_label_RestartSkip", 54, true);
    Wire(skip, g._button_RestartSkip, g._collider_RestartSkip);

    GameObject& backup = AddPill(screen, "_button_Backup", { 0, -700 }, { 450, 110 }, g._texture_Backup,
        "_texture_Backup", g._label_Backup, "_label_Backup", 40);
    // AddPill centres its label; here it moves up by 14 to make room for the smaller line with the
    // update time at -28, inside the same plate of 110 height.
    g._label_Backup->transform().localPosition({ 0, 14, 0 });
    g._label_Backup_UpdateTime = &AddLabel(backup, "_label_Backup_UpdateTime", { 0, -28 }, 28, kDepthScreen + 1);
    g._button_Backup = backup.GetComponent<UIButton>();
    return g;
}

} // namespace

GUIController_Imp& GuiScene::Build(GameObject& uiRoot, Engine& engine)
{
    // A UI root that already has a UICamera keeps it, so touches are not handled by two of them.
    if (!uiRoot.GetComponent<UICamera>())
        uiRoot.AddComponent<UICamera>();

    GameObject& object = uiRoot.CreateChild("GUI");
    GUIController_Imp& gui = object.AddComponent<GUIController_Imp>();

    gui._gameOver = &BuildGameOver(object);
    gui._title = &BuildTitle(object);

    GameObject& menu = object.CreateChild("Menu");
    // The anchor puts the menu's origin at the middle of the top edge, which is why every position
    // in the row has a negative y. Apply is called at once, so the children are created under a
    // menu that is already in place.
    menu.AddComponent<UIAnchor>(Vector2 { 0, 1 }, Vector2 {}).Apply();
    gui._score = &BuildScore(menu);
    // An empty object that only marks a place in the row; it starts at the same point as the
    // leaderboard button.
    GameObject& slot = menu.CreateChild("_referenceSlot");
    slot.transform().localPosition({ kReferenceSlot.x, kReferenceSlot.y, 0 });
    gui._referenceSlot = &slot.transform();

    gui._pause = &BuildPause(menu);
    gui.Login = &BuildLogin(menu);
    gui.MoreGames = &BuildMoreGames(menu);
    gui._smartShop = &BuildSmartShop(menu);
    gui._leaderboard = &BuildLeaderboard(menu);

    GameObject& panelObject = menu.CreateChild("UIPanel_Flexible");
    // The panel's origin is 80 units below the Flexible button. It has to exist before that button
    // is built, since BuildFlexible stores its address.
    panelObject.transform().localPosition({ kFlexiblePosition.x, kFlexiblePosition.y - 80, 0 });
    UIPanel& panel = panelObject.AddComponent<UIPanel>();
    gui.UIPanel_Flexible = &panel;
    gui.Flexible = &BuildFlexible(menu, panel);
    // These two are children of the panel, so they are clipped and faded with it, and GameView
    // does not report them as pressable while the panel's alpha is 0.
    gui._howToPlay = &BuildHowToPlay(panelObject);
    gui._setting = &BuildSetting(panelObject);

    GameObject& modes = object.CreateChild("ModeButtons");
    // Anchored to the bottom right corner, so the mode buttons keep their distance from it on any
    // screen shape; their own x values count from the shifted origin.
    modes.AddComponent<UIAnchor>(Vector2 { 1, -1 }, kModeGroupOffset).Apply();
    gui._multiple = &BuildMultiple(modes);
    gui.PowerMode = &BuildPowerMode(modes);

    // The title is the only part of the GUI registered here; the UI root's own tick is registered
    // by GameScene.
    engine.AddFrameTick(*gui._title);
    return gui;
}
