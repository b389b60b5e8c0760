/*
 * Builds the popup layer in code: each popup's object, component, sprites, labels and buttons,
 * with pointers to them stored in the popup's fields. Small helpers create the shared pieces
 * (card, raised button, close cross, touch area), and one builder per popup places them in UI
 * units around the popup's centre. Build runs the builders, gives the popups their common open and
 * close pivots, switches them off and hands them to the popup manager. Coloured parts are also
 * entered in the owner's frame and base lists, so a new part needs both its place and its list
 * entry.
 */
#include "scene/PopupScene.h"

#include "online/AppServiceController.h"
#include "online/WebViewController.h"
#include "platform/render/Font.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITable.h"
#include "platform/ui/UITexture.h"
#include "popups/PopUpController_Imp.h"
#include "popups/PopUp_Login.h"
#include "popups/PopUp_Pause.h"
#include "popups/PopUp_Quit.h"
#include "popups/PopUp_Revive.h"
#include "popups/PopUp_Setting.h"
#include "popups/PopUp_SmartShopNotice.h"
#include "popups/Popup_Alert.h"
#include "popups/Popup_Backup.h"
#include "popups/Popup_MoreGames.h"
#include "popups/Popup_MoreGamesItem.h"
#include "rewards/ReviveController.h"
#include "ui/HowToPlay.h"
#include "ui/HowToPlay_Ball.h"
#include "ui/HowToPlay_BreakEffect.h"
#include "ui/HowToPlay_Brick.h"
#include "ui/HowToPlay_Initializer.h"
#include "ui/HowToPlay_PickUp.h"
#include "ui/HowToPlay_Trail.h"

#include <cmath>
#include <string>

namespace {

using Shape = UISprite::Shape;

// Widget depths inside the popup layer's panel: the veils lie under every popup.
constexpr int kVeilDepth = 0;
// Each layer is one step above the last: a button's wall (12) lies on the card's floor (11), its
// base (13) on that wall and its text (14) on the base. Parts that overlap need different depths.
constexpr int kWallDepth = 10;
constexpr int kFloorDepth = 11;
constexpr int kPartDepth = 12; // button walls, picture shadows
constexpr int kPartTopDepth = 13; // button bases, picture models
constexpr int kTextDepth = 14;
constexpr int kTouchDepth = 30; // the guide's full-screen touch area

// Bigger than any screen in UI units, until the guide fits its touch area to the view.
constexpr float kFullScreen = 4000;
// How far the wall shows under a floor: the popups and buttons look like raised tiles.
constexpr float kWallDrop = 14;
// Taken off the height of a button's base, which is then moved up by half of it. At height 150 the
// base is 128 high and centred at 5, leaving 6 units of wall above it and 16 below.
constexpr float kButtonDrop = 10;

// Right and down, since y grows upwards: the guide's pictures look lit from the upper left.
constexpr Vector3 kShadowOffset { 5, -10, 0 };

// The policy entry keeps this scene colour (the text gray of the colour model).
constexpr Color kPolicyGray { 0.5f, 0.5f, 0.5f, 1 };

// The position is local to the parent, so a part moves, turns and hides together with the object
// it was created under.
GameObject& Child(GameObject& parent, const std::string& name, Vector3 at = {})
{
    GameObject& child = parent.CreateChild(name);
    child.transform().localPosition(at);
    return child;
}

// Puts the sprite on the given object itself. Button and TouchArea need this, because their sprite
// and collider must share one object; Sprite below makes a child first.
UISprite& AddSprite(GameObject& object, Shape shape, float width, float height, int depth, float cornerRadius = 24)
{
    UISprite& sprite = object.AddComponent<UISprite>(shape);
    sprite.SetDimensions(width, height);
    sprite.depth(depth);
    sprite.cornerRadius(cornerRadius);
    return sprite;
}

UISprite& Sprite(GameObject& parent, const std::string& name, Shape shape, float width, float height, Vector3 at,
    int depth, float cornerRadius = 24)
{
    return AddSprite(Child(parent, name, at), shape, width, height, depth, cornerRadius);
}

// Creates the label without text. The display font is set by name and by object together; without
// the flag the label keeps the font its component starts with.
UILabel& Label(GameObject& parent, const std::string& name, int size, Vector3 at, bool display = false,
    float maxWidth = 0, UILabel::Alignment alignment = UILabel::Alignment::Center)
{
    UILabel& label = Child(parent, name, at).AddComponent<UILabel>();
    label.fontSize(size);
    label.depth(kTextDepth);
    label.maxWidth(maxWidth);
    label.alignment(alignment);
    if (display) {
        label.fontName("JALNANOTF");
        label.font(Font::Display());
    }
    return label;
}

// A popup's raised body: the dark wall shows around and below the light floor.
struct Tile {
    UISprite* wall;
    UISprite* floor;
};

// The wall is 16 wider than the floor, so it shows 8 units at each side. For a 720 by 700 card it
// is 736 by 730 and centred at -7: 8 units show above the floor and 22 below. The corner radii
// differ by the same 8, which keeps the rim even around the corners.
Tile PopupTile(GameObject& popUp, float width, float height, const char* wallName, const char* floorName)
{
    UISprite& wall = Sprite(popUp, wallName, Shape::RoundedRect, width + 16, height + 16 + kWallDrop,
        { 0, -kWallDrop / 2, 0 }, kWallDepth, 56);
    UISprite& floor = Sprite(popUp, floorName, Shape::RoundedRect, width, height, { 0, 0, 0 }, kFloorDepth, 48);
    return { &wall, &floor };
}

// A raised button: its object carries the wall (so its touch area sorts above the veil), a base
// on top and the label on the base.
UIButton& Button(PopUp& owner, GameObject& parent, const std::string& name, float width, float height, Vector3 at,
    const std::string& labelName, int labelSize, UILabel** label, bool display = true)
{
    // The label comes back through the pointer argument, so callers pass the address of the
    // popup's own field. An empty label name makes a button without text, as CloseCross does.
    GameObject& object = Child(parent, name, at);
    UISprite& wall = AddSprite(object, Shape::RoundedRect, width, height, kPartDepth, 30);
    object.AddComponent<UICollider>(Vector2 { width, height });
    UIButton& button = object.AddComponent<UIButton>();
    UISprite& base = Sprite(object, "floor", Shape::RoundedRect, width - 12, height - 12 - kButtonDrop,
        { 0, kButtonDrop / 2, 0 }, kPartTopDepth, 24);
    // Walls are entered as frame parts and bases as base parts; the owner is the popup whose lists
    // receive them, while the parent may be an inner panel of it.
    owner._texture_FrameParts.push_back(&wall);
    owner._texture_BaseParts.push_back(&base);
    if (!labelName.empty()) {
        // Centred on the raised base, not on the wall, with 12 units kept free at each side: a 540
        // wide button gives its text 516.
        UILabel& text = Label(object, labelName, labelSize, { 0, kButtonDrop / 2, 0 }, display, width - 24);
        if (label)
            *label = &text;
    }
    return button;
}

// A round close button with a cross drawn from two bars.
UIButton& CloseCross(PopUp& owner, GameObject& parent, const std::string& name, Vector3 at)
{
    // The added drop cancels the one Button takes off: the base is 104 - 12 = 92 wide and 114 - 12
    // - 10 = 92 high, a square that gives a true circle.
    UIButton& button = Button(owner, parent, name, 104, 104 + kButtonDrop, at, "", 0, nullptr);
    button.gameObject().GetComponent<UISprite>()->shape(Shape::Circle);
    // Finds the base by the child name that Button gives it; renaming it there breaks this lookup.
    button.gameObject().Find("floor")->GetComponent<UISprite>()->shape(Shape::Circle);
    for (float angle : { 45.0f, -45.0f }) {
        UISprite& bar = Sprite(
            button.gameObject(), "cross", Shape::RoundedRect, 52, 12, { 0, kButtonDrop / 2, 0 }, kTextDepth, 6);
        // Both bars share one centre and are turned 45 degrees either way, which makes the cross.
        bar.transform().localRotationZ(angle);
        owner._texture_FrameParts.push_back(&bar);
    }
    return button;
}

// A button that draws nothing: an invisible sprite gives its touch area a depth.
UIButton& TouchArea(GameObject& parent, const std::string& name, float width, float height, Vector3 at, int depth)
{
    // Sprite and collider get the same size, so the depth applies to exactly the area that can be
    // pressed. The caller picks the depth: 12 for links on a card, 30 for the guide's full-screen
    // area.
    GameObject& object = Child(parent, name, at);
    AddSprite(object, Shape::Rect, width, height, depth).alpha(0);
    object.AddComponent<UICollider>(Vector2 { width, height });
    return object.AddComponent<UIButton>();
}

// The popups keep pointers to transforms they share, so moving a pivot object moves the end point
// for each popup wired to it.
void Pivots(PopUp& popUp, Transform& closeEnd, Transform& openEnd)
{
    popUp._pivot_CloseEndTransform = &closeEnd;
    popUp._pivot_OpenEndTransform = &openEnd;
}

// Shows the order the builders follow: object, component, card, then parts stored in the
// component's fields. The component must exist first, because the helpers write into its lists.
PopUp_Pause& BuildPause(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_Pause");
    PopUp_Pause& pause = object.AddComponent<PopUp_Pause>();
    // The card spans -350 to 350 in height. The sign takes 160 to 280, Resume -45 to 105 and the
    // title button -260 to -110, which leaves 65 units between the two buttons.
    const Tile tile = PopupTile(object, 720, 700, "_texture_Wall", "_texture_Floor");
    pause._texture_Wall = tile.wall;
    pause._texture_Floor = tile.floor;
    // The pause sign: two upright bars.
    for (float x : { -36.0f, 36.0f })
        pause._texture_FrameParts.push_back(
            &Sprite(object, "icon_Pause", Shape::RoundedRect, 40, 120, { x, 220, 0 }, kPartTopDepth, 12));
    // The button comes back as the return value and its label through the last argument, so one
    // call fills two fields.
    pause._button_Resume
        = &Button(pause, object, "_button_Resume", 540, 150, { 0, 30, 0 }, "_label_Resume", 64, &pause._label_Resume);
    pause._button_BackToTitle = &Button(pause, object, "_button_BackToTitle", 540, 150, { 0, -185, 0 },
        "_label_BackToTitle", 56, &pause._label_BackToTitle);
    return pause;
}

PopUp_Quit& BuildQuit(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_Quit");
    PopUp_Quit& quit = object.AddComponent<PopUp_Quit>();
    const Tile tile = PopupTile(object, 720, 500, "_texture_Wall", "_texture_Floor");
    quit._texture_Wall = tile.wall;
    quit._texture_Floor = tile.floor;
    // The popup's name in front keeps this label apart from other popups' _label_Title where
    // labels are listed by object name.
    quit._label_Title = &Label(object, "PopUp_Quit._label_Title", 96, { 0, 110, 0 }, true, 640);
    // At 280 wide and centred at -165 and 165, the buttons leave a gap of 50 between them and 55
    // to each edge of the 720 card.
    quit._button_Yes
        = &Button(quit, object, "_button_Yes", 280, 150, { -165, -110, 0 }, "_label_Yes", 60, &quit._label_Yes);
    quit._button_No = &Button(quit, object, "_button_No", 280, 150, { 165, -110, 0 }, "_label_No", 60, &quit._label_No);
    return quit;
}

// One setting: the caption on the left, the on and off options on the right.
struct SettingRow {
    // Filled by position: five object names, then the five fields in the same order. Two swapped
    // entries of one type still compile and would wire the wrong button or label.
    const char* caption;
    const char* onButton;
    const char* onLabel;
    const char* offButton;
    const char* offLabel;
    // Addresses of the popup's pointer fields; BuildRow writes the created parts through them.
    UILabel** captionField;
    UIButton** onButtonField;
    UILabel** onLabelField;
    UIButton** offButtonField;
    UILabel** offLabelField;
};

// Lays one setting out on a fixed grid. The caption ends at x 60 and grows to the left, the on
// button covers 95 to 245 and the off button 255 to 405, inside the card's edge at 450.
void BuildRow(PopUp_Setting& setting, GameObject& popUp, float y, const SettingRow& row)
{
    *row.captionField = &Label(popUp, row.caption, 50, { 60, y, 0 }, false, 0, UILabel::Alignment::Right);
    *row.onButtonField
        = &Button(setting, popUp, row.onButton, 150, 110, { 170, y, 0 }, row.onLabel, 48, row.onLabelField);
    *row.offButtonField
        = &Button(setting, popUp, row.offButton, 150, 110, { 330, y, 0 }, row.offLabel, 48, row.offLabelField);
}

PopUp_Setting& BuildSetting(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_Setting");
    PopUp_Setting& setting = object.AddComponent<PopUp_Setting>();
    // The card spans -520 to 520. From the top come title, rule, three rows, the close button
    // (-395 to -245) and the policy link (-505 to -425).
    const Tile tile = PopupTile(object, 900, 1040, "_texture_Wall", "_texture_Floor");
    setting._texture_Wall = tile.wall;
    setting._texture_Floor = tile.floor;
    setting._label_Title = &Label(object, "PopUp_Setting._label_Title", 96, { 0, 415, 0 }, true, 820);
    setting._texture_FrameParts.push_back(
        &Sprite(object, "line_Title", Shape::RoundedRect, 760, 8, { 0, 335, 0 }, kPartTopDepth, 4));

    PopUp_Setting& f = setting;
    // The rows are 150 apart (215, 65, -85) and their buttons 110 high, so 40 units stay free
    // between rows. Another row at -235 would run into the close button, whose top edge is at
    // -245.
    BuildRow(setting, object, 215,
        { "_label_Sound", "_button_Sound_On", "_label_Sound_On", "_button_Sound_Off", "_label_Sound_Off",
            &f._label_Sound, &f._button_Sound_On, &f._label_Sound_On, &f._button_Sound_Off, &f._label_Sound_Off });
    BuildRow(setting, object, 65,
        { "_label_ContactPoint", "_button_ContactPoint_On", "_label_ContactPoint_On", "_button_ContactPoint_Off",
            "_label_ContactPoint_Off", &f._label_ContactPoint, &f._button_ContactPoint_On, &f._label_ContactPoint_On,
            &f._button_ContactPoint_Off, &f._label_ContactPoint_Off });
    BuildRow(setting, object, -85,
        { "DarkModeTitle", "DarkModeOnBtn", "DarkModeOnLabel", "DarkModeOffBtn", "DarkModeOffLabel", &f.DarkModeTitle,
            &f.DarkModeOnBtn, &f.DarkModeOnLabel, &f.DarkModeOffBtn, &f.DarkModeOffLabel });

    // The policy entry is a quiet link at the card's foot, so that a build without it leaves no gap.
    setting.PolicyBtn = &TouchArea(object, "PolicyBtn", 560, 80, { 0, -465, 0 }, kPartDepth);
    // A child of the touch area, so switching the button's object off hides the caption with it.
    setting.PolicyTitle = &Label(setting.PolicyBtn->gameObject(), "PolicyTitle", 42, {}, false, 540);
    // Coloured here and not entered in the popup's label list, unlike the captions that are
    // painted through such a list.
    setting.PolicyTitle->color(kPolicyGray);

    setting._button_Close = &Button(
        setting, object, "_button_Close", 480, 150, { 0, -320, 0 }, "_label_Close", 60, &setting._label_Close);
    return setting;
}

// A card with a title over a rule and a comment below, put into the popup's fields of those names.
struct TitledCardLayout {
    // Callers fill this by position. For the alert, 820 is the height, 302 the title's y, 620 its
    // width, 196 the rule's y, 20 the comment's y, 46 its font size and 780 its width.
    float height, titleY, titleWidth, lineY, commentY;
    int commentSize;
    float commentWidth;
};

// A template because the two popups share no base that declares these fields: each must have
// texture_wall, texture_floor, label_Title, label_Comment and _texture_FrameParts under exactly
// these names.
template <class CardPopUp> void TitledCard(CardPopUp& popUp, GameObject& object, const TitledCardLayout& layout)
{
    // The width is fixed at 860, so a comment width of 780 leaves 40 units at each side.
    const Tile tile = PopupTile(object, 860, layout.height, "texture_wall", "texture_floor");
    popUp.texture_wall = tile.wall;
    popUp.texture_floor = tile.floor;
    popUp.label_Title = &Label(object, "label_Title", 50, { 0, layout.titleY, 0 }, true, layout.titleWidth);
    popUp._texture_FrameParts.push_back(
        &Sprite(object, "line_Title", Shape::RoundedRect, 700, 6, { 0, layout.lineY, 0 }, kPartTopDepth, 3));
    popUp.label_Comment
        = &Label(object, "label_Comment", layout.commentSize, { 0, layout.commentY, 0 }, false, layout.commentWidth);
}

Popup_Alert& BuildAlert(GameObject& layer)
{
    GameObject& object = Child(layer, "Popup_Alert");
    Popup_Alert& alert = object.AddComponent<Popup_Alert>();
    // The card spans -410 to 410. The retry button covers -355 to -205, which leaves the comment
    // the space between it and the rule at 196.
    TitledCard(alert, object, { 820, 302, 620, 196, 20, 46, 780 });
    alert.btn_Retry
        = &Button(alert, object, "btn_Retry", 420, 150, { 0, -280, 0 }, "label_BtnTry", 60, &alert.label_BtnTry);
    // The close button sits on the card's corner, clear of the title.
    alert.btn_Close = &CloseCross(alert, object, "btn_Close", { 410, 395, 0 });
    // Runs after the button is built: before that call label_BtnTry would not yet point to its
    // label.
    for (UILabel* label : { alert.label_Title, alert.label_Comment, alert.label_BtnTry })
        alert._label_FrameParts.push_back(label);
    return alert;
}

PopUp_SmartShopNotice& BuildSmartShopNotice(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_SmartShopNotice");
    PopUp_SmartShopNotice& notice = object.AddComponent<PopUp_SmartShopNotice>();
    // The card spans -490 to 490 and holds, from the top, title, rule at 330, comment, skip row
    // (-270 to -160) and OK button (-450 to -300).
    TitledCard(notice, object, { 980, 392, 760, 330, 90, 44, 760 });
    // These heights go with the positions above. Around the label centres, 90 units cover 347 to
    // 437, over the rule, and 380 units cover -100 to 280, between the rule and the skip row.
    // Change them together with the layout.
    notice._titleHeight = 90;
    notice._commentHeight = 380;

    // The box and its caption are one touch area.
    notice.btn_Skip = &TouchArea(object, "btn_Skip", 640, 110, { 0, -215, 0 }, kPartDepth);
    // The box, the check and the caption hang under the touch area, so their positions count from
    // its centre and the row moves as one.
    GameObject& skip = notice.btn_Skip->gameObject();
    notice._texture_FrameParts.push_back(
        &Sprite(skip, "texture_Box", Shape::RoundedRect, 64, 64, { -270, 0, 0 }, kPartDepth, 14));
    notice._texture_BaseParts.push_back(
        &Sprite(skip, "texture_BoxFloor", Shape::RoundedRect, 48, 48, { -270, 0, 0 }, kPartTopDepth, 10));
    // The three squares are nested at one centre: 64 for the border, 48 for the floor, 30 for the
    // check, each one depth higher. The check also gets a field of its own, apart from the paint
    // list.
    notice.texture_Check = &Sprite(skip, "texture_Check", Shape::RoundedRect, 30, 30, { -270, 0, 0 }, kTextDepth, 8);
    notice._texture_FrameParts.push_back(notice.texture_Check);
    notice.label_Skip = &Label(skip, "label_Skip", 42, { -210, 0, 0 }, false, 540, UILabel::Alignment::Left);

    notice.btn_Ok = &Button(notice, object, "btn_Ok", 420, 150, { 0, -375, 0 }, "label_BtnOK", 60, &notice.label_BtnOK);
    // Last, once the button and the skip row have filled the fields read here.
    for (UILabel* label : { notice.label_Title, notice.label_Comment, notice.label_BtnOK, notice.label_Skip })
        notice._label_FrameParts.push_back(label);
    return notice;
}

// The account popups' inner alert: its own card over the main panel, hidden until a message comes.
template <class AccountPopUp> void BuildInnerAlert(AccountPopUp& popUp, GameObject& parent)
{
    // Used for the login and backup popups, which both declare the _alert fields written here. The
    // parent is the popup's object, not its main panel, so the alert can show while the main panel
    // is switched off.
    GameObject& object = Child(parent, "_alertObject");
    popUp._alertObject = &object;
    // Depth 12 covers the card's floor at 11 but not the bases (13) and texts (14) of the main
    // panel: with both active, those parts would be drawn over the message.
    popUp._alertBG = &Sprite(object, "_alertBG", Shape::RoundedRect, 820, 700, {}, kPartDepth, 48);
    popUp._alertTitle = &Label(object, "_alertTitle", 50, { 0, 240, 0 }, true, 700);
    popUp._alertComment = &Label(object, "_alertComment", 44, { 0, 30, 0 }, false, 740);
    popUp._alertOkBtn = &Button(
        popUp, object, "_alertOkBtn", 380, 140, { 0, -230, 0 }, "_alertOkBtnLabel", 56, &popUp._alertOkBtnLabel);
    for (UILabel* label : { popUp._alertTitle, popUp._alertComment })
        popUp._label_FrameParts.push_back(label);
}

PopUp_Login& BuildLogin(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_Login");
    PopUp_Login& login = object.AddComponent<PopUp_Login>();
    const Tile tile = PopupTile(object, 860, 980, "_wallSprite", "_floorSprite");
    login._wallSprite = tile.wall;
    login._floorSprite = tile.floor;
    // The normal contents hang under this one object, close button included, so a single switch
    // hides them and leaves the card standing.
    GameObject& main = Child(object, "_mainPanelObject");
    login._mainPanelObject = &main;
    login._title = &Label(main, "_title", 90, { 0, 380, 0 }, true, 760);
    login._description = &Label(main, "_description", 40, { 0, 210, 0 }, false, 780);
    login._label_FrameParts.push_back(login._description);
    // The sign-in buttons are 140 high and centred 180 apart, so 40 units separate them; the
    // logout link sits below with its top edge at -285.
    login._googleLoginBtn = &Button(
        login, main, "_googleLoginBtn", 560, 140, { 0, 40, 0 }, "_googleLoginLabel", 52, &login._googleLoginLabel);
    login._appleLoginBtn = &Button(
        login, main, "_appleLoginBtn", 560, 140, { 0, -140, 0 }, "_appleLoginLabel", 52, &login._appleLoginLabel);
    // The marks stand beside the buttons, not on them: a button ends at x 280 and a mark covers
    // 302 to 358, at the same y as its button. Moving a button means moving its mark.
    login._googleLoginCheckObject
        = &Sprite(main, "_googleLoginCheckObject", Shape::Circle, 56, 56, { 330, 40, 0 }, kPartTopDepth);
    login._appleLoginCheckObject
        = &Sprite(main, "_appleLoginCheckObject", Shape::Circle, 56, 56, { 330, -140, 0 }, kPartTopDepth);
    login._texture_FrameParts.push_back(login._googleLoginCheckObject);
    login._texture_FrameParts.push_back(login._appleLoginCheckObject);
    login._logoutBtn = &TouchArea(main, "_logoutBtn", 360, 90, { 0, -330, 0 }, kPartDepth);
    // The caption is a child of the link's touch area and is coloured directly, like the policy
    // entry in the settings.
    login._logoutLabel = &Label(login._logoutBtn->gameObject(), "_logoutLabel", 44, {}, false, 340);
    login._logoutLabel->color(kPolicyGray);
    login._closeBtn = &CloseCross(login, main, "_closeBtn", { 400, 460, 0 });
    // Attached to the popup's object so that hiding the main panel does not hide the message.
    BuildInnerAlert(login, object);
    return login;
}

Popup_Backup& BuildBackup(GameObject& layer)
{
    GameObject& object = Child(layer, "Popup_Backup");
    Popup_Backup& backup = object.AddComponent<Popup_Backup>();
    const Tile tile = PopupTile(object, 860, 820, "_wallSprite", "_floorSprite");
    backup._wallSprite = tile.wall;
    backup._floorSprite = tile.floor;
    GameObject& main = Child(object, "_mainPanelObject");
    backup._mainPanelObject = &main;
    // Score and date get no text here; both are entered in the label paint list below.
    backup._userBestScore = &Label(main, "_userBestScore", 56, { 0, 230, 0 }, true, 760);
    backup._userBackUpLastDate = &Label(main, "_userBackUpLastDate", 42, { 0, 100, 0 }, false, 760);
    for (UILabel* label : { backup._userBestScore, backup._userBackUpLastDate })
        backup._label_FrameParts.push_back(label);
    backup._backupRestoreBtn = &Button(backup, main, "_backupRestoreBtn", 560, 150, { 0, -150, 0 },
        "_backupRestoreLabel", 52, &backup._backupRestoreLabel);
    backup._closeBtn = &CloseCross(backup, main, "_closeBtn", { 400, 380, 0 });
    backup._loadingObject = &Sprite(object, "_loadingObject", Shape::Ring, 120, 120, { 0, -20, 0 }, kTextDepth);
    backup._loadingObject->lineWidth(10);
    // A plain ring looks the same at every angle: the dot on it (painted with it) shows the turn.
    Sprite(backup._loadingObject->gameObject(), "dot", Shape::Circle, 28, 28, { 0, 55, 0 }, kTextDepth);
    backup._texture_FrameParts.push_back(backup._loadingObject);
    // Starts switched off; the popup has to activate the object when there is something to wait
    // for.
    backup._loadingObject->gameObject().SetActive(false);
    BuildInnerAlert(backup, object);
    return backup;
}

PopUp_Revive& BuildRevive(GameObject& layer)
{
    GameObject& object = Child(layer, "PopUp_Revive");
    PopUp_Revive& revive = object.AddComponent<PopUp_Revive>();
    const Tile tile = PopupTile(object, 780, 940, "wall", "BG");
    // This popup keeps no separate field for the wall, so its entry in the frame list is the one
    // reference stored; the floor goes into BG.
    revive._texture_FrameParts.push_back(tile.wall);
    revive.BG = tile.floor;
    revive._titleLabel = &Label(object, "_titleLabel", 64, { 0, 320, 0 }, true, 700);
    revive._texture_FrameParts.push_back(
        &Sprite(object, "ring_CountDown", Shape::Ring, 300, 300, { 0, 20, 0 }, kPartTopDepth));
    // back() is the ring pushed just above. Another push in between would give the line width to a
    // different sprite.
    revive._texture_FrameParts.back()->lineWidth(12);
    // Shares its centre with the ring and lies one depth above it, so the number stands in the
    // middle of the circle.
    revive._countDownLabel = &Label(object, "_countDownLabel", 170, { 0, 20, 0 }, true);
    revive._reviveBtn = &Button(
        revive, object, "_reviveBtn", 460, 160, { 0, -300, 0 }, "_reviveBtnLabel", 68, &revive._reviveBtnLabel);
    revive._closeBtn = &CloseCross(revive, object, "_closeBtn", { 380, 460, 0 });
    // Needs the button's label, so it follows the Button call that creates it.
    for (UILabel* label : { revive._titleLabel, revive._countDownLabel, revive._reviveBtnLabel })
        revive._label_FrameParts.push_back(label);
    return revive;
}

// One entry of the more-games list: the picture is its own touch area.
void BuildMoreGamesItem(GameObject& object)
{
    // Fills an object supplied by the pool prefab. Picture, collider and button sit on that same
    // object and the fields point to them, so an entry depends on nothing outside itself.
    Popup_MoreGamesItem& item = object.AddComponent<Popup_MoreGamesItem>();
    item.Image = &object.AddComponent<UITexture>();
    item.Image->SetDimensions(Popup_MoreGamesItem::kMaxWidth, Popup_MoreGamesItem::kMaxHeight);
    item.Image->depth(kPartTopDepth);
    item.Collider
        = &object.AddComponent<UICollider>(Vector2 { Popup_MoreGamesItem::kMaxWidth, Popup_MoreGamesItem::kMaxHeight });
    item.Btn = &object.AddComponent<UIButton>();
}

// The list scrolls in its own clipping panel above the card; the loading panel covers both.
Popup_MoreGames& BuildMoreGames(GameObject& layer)
{
    constexpr float kCardWidth = 940, kCardHeight = 1560;
    // The list covers -485 to 525. The title rule is placed 20 above it at 545, and the button at
    // the foot starts at -565, so a taller list needs room at both ends.
    constexpr float kListHeight = 1010, kListY = 20;
    // Distance from one entry to the next: the greatest picture height plus a gap of 28.
    constexpr float kRow = Popup_MoreGamesItem::kMaxHeight + 28;
    GameObject& object = Child(layer, "Popup_MoreGames");
    Popup_MoreGames& popUp = object.AddComponent<Popup_MoreGames>();
    const Tile tile = PopupTile(object, kCardWidth, kCardHeight, "_texture_Wall", "_texture_Floor");
    popUp._texture_Wall = tile.wall;
    popUp._texture_Floor = tile.floor;
    popUp.TitleLabel = &Label(object, "TitleLabel", 58, { 0, 640, 0 }, true, 760);
    popUp._texture_FrameParts.push_back(&Sprite(
        object, "line_Title", Shape::RoundedRect, 800, 6, { 0, kListY + kListHeight / 2 + 20, 0 }, kPartTopDepth, 3));
    popUp.CloseBtn = &CloseCross(popUp, object, "CloseBtn", { 440, 750, 0 });

    GameObject& scroll = Child(object, "ScrollView", { 0, kListY, 0 });
    UIPanel& clip = scroll.AddComponent<UIPanel>();
    // Widget depths count inside their own panel, so the list comes above the card through its
    // panel's depth, not through the depths of its entries.
    clip.depth(PopupScene::kPanelDepth + 1);
    clip.clipping(UIPanel::Clipping::SoftClip);
    // Centred on the scroll object; 40 less than the card's width leaves 20 units free at each
    // side.
    clip.baseClipRegion({ 0, 0, kCardWidth - 40, kListHeight });
    popUp.ScrollView = &scroll.AddComponent<UIScrollView>();
    // Half the list's height up and half a row down: the first entry's centre then lies half a row
    // below the clip's top edge.
    GameObject& table = Child(scroll, "ParentMoreGames", { 0, kListHeight / 2 - kRow / 2, 0 });
    popUp.Table = &table.AddComponent<UITable>();
    popUp.Table->cellSize = { Popup_MoreGamesItem::kMaxWidth, Popup_MoreGamesItem::kMaxHeight };
    // Works out to the gap of 28 again; changing kRow moves the table's start and its spacing
    // together.
    popUp.Table->padding = { 0, kRow - Popup_MoreGamesItem::kMaxHeight };
    // The order on screen follows the entries' object names, so whoever creates them decides the
    // order by naming them.
    popUp.Table->sortByName = true;
    popUp.ParentMoreGames = &table.transform();
    // Only the template is made here, with the function that builds one entry; the table itself
    // starts empty.
    popUp.MoreGameItemPrefab = PoolPrefab::Of<Popup_MoreGamesItem>("MoreGameItem", BuildMoreGamesItem);

    // The failure text stands above the list on its own backdrop: it may come with pictures shown.
    GameObject& failure = Child(object, "LoadFail", { 0, kListY, 0 });
    // One step above the list's panel, since widget depth alone could not lift the text over
    // pictures in another panel.
    failure.AddComponent<UIPanel>().depth(PopupScene::kPanelDepth + 2);
    popUp.LoadFailLabel = &Label(failure, "LoadFailLabel", 50, {}, false, 780);
    // A child of the label, so it appears and goes with the text, and at depth 11 it stays behind
    // the text at 14.
    UISprite& backdrop
        = Sprite(popUp.LoadFailLabel->gameObject(), "backdrop", Shape::RoundedRect, 840, 260, {}, kFloorDepth, 36);
    backdrop.alpha(0.94f);
    popUp._texture_BaseParts.push_back(&backdrop);
    // Belongs to the card, not to the scroll view, so it keeps its place while the list moves.
    popUp.MoreGameBtn
        = &Button(popUp, object, "MoreGameBtn", 760, 150, { 0, -640, 0 }, "MoreBtnLabel", 46, &popUp.MoreBtnLabel);

    GameObject& loading = Child(object, "LoadingPanel");
    // Also above the list's panel, which lets the cover hide the entries and take their touches.
    loading.AddComponent<UIPanel>().depth(PopupScene::kPanelDepth + 2);
    popUp.LoadingPanel = &loading;
    UISprite& cover = Sprite(loading, "LoadingBG", Shape::RoundedRect, kCardWidth, kCardHeight, {}, kFloorDepth, 48);
    cover.alpha(0.92f);
    // The cover takes the touches meant for the entries under it.
    cover.gameObject().AddComponent<UICollider>(Vector2 { kCardWidth, kCardHeight });
    popUp._texture_BaseParts.push_back(&cover);
    popUp.LoadingBG = &cover.gameObject();
    // The popup holds the parent of ring and dot, so turning that one object carries the dot
    // around the ring's centre.
    GameObject& spinner = Child(loading, "LoadingObject", { 0, kListY, 0 });
    popUp.LoadingObject = &spinner;
    UISprite& ring = AddSprite(spinner, Shape::Ring, 150, 150, kPartTopDepth);
    ring.lineWidth(14);
    // The ring is faint and the dot keeps its full strength, which makes the moving part stand
    // out.
    ring.alpha(0.35f);
    // 68 is the ring's radius of 75 less half its line width of 14, so the dot rides on the middle
    // of the line.
    UISprite& dot = Sprite(spinner, "dot", Shape::Circle, 30, 30, { 0, 68, 0 }, kTextDepth);
    for (UISprite* part : { &ring, &dot })
        popUp._texture_FrameParts.push_back(part);
    // Same place as the card's own close button, which lies under the cover while loading; without
    // this one the popup would have no reachable cross.
    popUp.CloseBtn_LoadingPanel = &CloseCross(popUp, loading, "CloseBtn_LoadingPanel", { 440, 750, 0 });
    return popUp;
}

// A picture part's model, and its shadow below and behind it.
void ModelAndShadow(
    GameObject& object, Shape shape, float width, float height, float cornerRadius, UISprite*& model, UISprite*& shadow)
{
    // The shadow is one depth under the model, so the offset leaves just its lower right edge in
    // view. Both pointers are written into the caller's fields.
    shadow = &Sprite(object, "shadow", shape, width, height, kShadowOffset, kPartDepth, cornerRadius);
    model = &Sprite(object, "model", shape, width, height, {}, kPartTopDepth, cornerRadius);
}

// Picture parts of the guide, in UI units of the guide.
struct Pictures {
    // The helpers enter what they create in this component's lists, apart from bricks, which go
    // into the list the caller names. A part missing from its list is out of the initializer's
    // reach.
    HowToPlay_Initializer& init;
    // Brick labels are named one by one: the runner lists visible labels by object name.
    int bricks = 0;

    HowToPlay_Ball& Ball(GameObject& parent, Vector3 at)
    {
        GameObject& object = Child(parent, "ball", at);
        HowToPlay_Ball& ball = object.AddComponent<HowToPlay_Ball>();
        ModelAndShadow(object, Shape::Circle, 44, 44, 24, ball._texture_Model, ball._texture_Shadow);
        init._ball_List.push_back(&ball);
        return ball;
    }

    // A trail ending at `at`, coming from the direction opposite to `angle` degrees.
    void Trail(GameObject& parent, Vector3 at, float angle, float length)
    {
        GameObject& object = Child(parent, "trail", at);
        // Turns the parent of both sprites, so the code below can lay them out along the local x
        // axis.
        object.transform().localRotationZ(angle);
        HowToPlay_Trail& trail = object.AddComponent<HowToPlay_Trail>();
        trail._texture_Shadow = &Sprite(
            object, "shadow", Shape::RoundedRect, length, 30, { -length / 2 + 5, -10, 0 }, kPartDepth - 1, 15);
        // Centred at minus half the length, the bar runs from local x -length to 0 and so ends at
        // the given point, where a ball is usually drawn. Depth 12 keeps it under the ball's model
        // at 13.
        trail._texture_Trail
            = &Sprite(object, "model", Shape::RoundedRect, length, 30, { -length / 2, 0, 0 }, kPartTopDepth - 1, 15);
        init._trail_List.push_back(&trail);
    }

    // A ring around a filled circle, each with its own shadow. Both shadows use the same offset,
    // so they stay concentric like the shapes that cast them.
    void PickUp(GameObject& parent, Vector3 at)
    {
        GameObject& object = Child(parent, "pickUp", at);
        HowToPlay_PickUp& pickUp = object.AddComponent<HowToPlay_PickUp>();
        pickUp._texture_Shadow_Outer = &Sprite(object, "shadow_outer", Shape::Ring, 96, 96, kShadowOffset, kPartDepth);
        pickUp._texture_Shadow_Outer->lineWidth(8);
        pickUp._texture_Shadow = &Sprite(object, "shadow", Shape::Circle, 44, 44, kShadowOffset, kPartDepth);
        pickUp._texture_Outer = &Sprite(object, "outer", Shape::Ring, 96, 96, {}, kPartTopDepth);
        pickUp._texture_Outer->lineWidth(8);
        pickUp._texture_Model = &Sprite(object, "model", Shape::Circle, 44, 44, {}, kPartTopDepth);
        init._pickUp_List.push_back(&pickUp);
    }

    // The list says which group the brick belongs to. The number label is left without text here,
    // so the caller's choice of list is what tells one brick from another.
    HowToPlay_Brick& Brick(GameObject& parent, Vector3 at, std::vector<HowToPlay_Brick*>& list)
    {
        // Counts up before use: the first brick is picture_brick_1 and its label
        // picture_brick_1_number. One Pictures object must draw the whole guide, or the names
        // would start over and repeat.
        const std::string name = "picture_brick_" + std::to_string(++bricks);
        GameObject& object = Child(parent, name, at);
        HowToPlay_Brick& brick = object.AddComponent<HowToPlay_Brick>();
        ModelAndShadow(object, Shape::RoundedRect, 150, 100, 14, brick._texture_Model, brick._texture_Shadow);
        brick._label_Number = &Label(object, name + "_number", 54, { 0, 2, 0 }, true);
        list.push_back(&brick);
        return brick;
    }

    void Piece(GameObject& parent, Vector3 at, float angle)
    {
        GameObject& object = Child(parent, "piece", at);
        // The tilt turns model and shadow together, as both are children of this object.
        object.transform().localRotationZ(angle);
        HowToPlay_BreakEffect& piece = object.AddComponent<HowToPlay_BreakEffect>();
        ModelAndShadow(object, Shape::RoundedRect, 48, 34, 8, piece._texture_Model, piece._texture_Shadow);
        init._breakEffect_List.push_back(&piece);
    }

    // A gray pointer arrow: a shaft and a head, pointing along `angle` degrees.
    void Arrow(GameObject& parent, Vector3 at, float angle, float length)
    {
        GameObject& object = Child(parent, "arrow", at);
        // At angle 0 the arrow points right. With a length of 170 the shaft covers -85 to 55 and
        // the head 43 to 87, so the two overlap by 12 units and no gap shows.
        object.transform().localRotationZ(angle);
        init._texture_GuideArrow_List.push_back(
            &Sprite(object, "shaft", Shape::RoundedRect, length - 30, 16, { -15, 0, 0 }, kPartDepth, 8));
        init._texture_GuideArrow_List.push_back(
            &Sprite(object, "head", Shape::Triangle, 44, 52, { length / 2 - 20, 0, 0 }, kPartDepth));
    }
};

// The guide's finger: a touch ring with the finger below it, pointing up.
void Finger(HowToPlay& guide, GameObject& parent, float alpha, std::vector<Transform*>& list)
{
    // Created at the phase's origin with the touch ring at its centre, so whoever places this
    // transform sets the touched point itself.
    GameObject& object = Child(parent, "finger");
    UISprite& finger = Sprite(object, "finger", Shape::RoundedRect, 44, 120, { 4, -62, 0 }, kTextDepth, 22);
    UISprite& tip = Sprite(object, "tip", Shape::Ring, 76, 76, {}, kTextDepth);
    tip.lineWidth(6);
    // The finger is drawn weaker than its ring: at alpha 0.8 it gets 0.48.
    finger.alpha(alpha * 0.6f);
    tip.alpha(alpha);
    for (UISprite* part : { &finger, &tip })
        guide._texture_FrameParts.push_back(part);
    list.push_back(&object.transform());
}

HowToPlay& BuildHowToPlay(GameObject& layer)
{
    GameObject& object = Child(layer, "HowToPlay");
    HowToPlay& guide = object.AddComponent<HowToPlay>();
    // Sits on the same object as the guide, which keeps a pointer to it; the lists filled below
    // belong to this component.
    HowToPlay_Initializer& init = object.AddComponent<HowToPlay_Initializer>();
    guide._initializer = &init;

    const Tile tile = PopupTile(object, 940, 1500, "_texture_Frame", "_texture_Body");
    guide._texture_Frame = tile.wall;
    guide._texture_Body = tile.floor;
    guide._label_Title = &Label(object, "HowToPlay._label_Title", 100, { 0, 730, 0 }, true, 900);

    // The picture area, framed by four lines.
    constexpr float kLeft = -450, kRight = 450, kTop = 600, kBottom = -680;
    // Gives a middle of -40, a height of 1280 and a width of 900. The top and bottom lines are 8
    // longer, reaching 454 to each side, which is where the 8 wide side lines end, so the corners
    // close.
    constexpr float kMidY = (kTop + kBottom) / 2, kHeight = kTop - kBottom, kWidth = kRight - kLeft;
    guide._texture_TopLine
        = &Sprite(object, "_texture_TopLine", Shape::Rect, kWidth + 8, 8, { 0, kTop, 0 }, kPartDepth);
    guide._texture_BottomLine
        = &Sprite(object, "_texture_BottomLine", Shape::Rect, kWidth + 8, 8, { 0, kBottom, 0 }, kPartDepth);
    guide._texture_LeftLine
        = &Sprite(object, "_texture_LeftLine", Shape::Rect, 8, kHeight, { kLeft, kMidY, 0 }, kPartDepth);
    guide._texture_RightLine
        = &Sprite(object, "_texture_RightLine", Shape::Rect, 8, kHeight, { kRight, kMidY, 0 }, kPartDepth);

    guide._label_PhaseNumber = &Label(object, "_label_PhaseNumber", 56, { 0, -880, 0 }, true);

    // Depth 30 is above every part of the guide, so a press on a picture reaches this button too.
    guide._button_ScreenTouch = &TouchArea(object, "_button_ScreenTouch", kFullScreen, kFullScreen, {}, kTouchDepth);

    // One drawing helper for the five phases, so the brick numbering runs through them.
    Pictures draw { init };
    // Addresses of five separately named fields, which lets the loop below fill them by index.
    UILabel** guideLabels[] = { &init._label_Guide_1, &init._label_Guide_2, &init._label_Guide_3, &init._label_Guide_4,
        &init._label_Guide_5 };
    GameObject* phases[5];
    for (int i = 0; i < 5; ++i) {
        // Phase n is entry n - 1 of the guide's list. A phase's pictures and text hang under this
        // object, so switching it shows or hides the whole page.
        phases[i] = &Child(object, "Phase_" + std::to_string(i + 1));
        guide._phase_Image_List.push_back(phases[i]);
        *guideLabels[i] = &Label(*phases[i], "_label_Guide_" + std::to_string(i + 1), 44, { 0, -770, 0 }, false, 940);
    }

    // 1. Swipe: the finger drags from the launcher; the balls fly the way of the swipe.
    {
        GameObject& p = *phases[0];
        // Five bricks 176 apart, from -352 to 352. At 150 wide they leave gaps of 26. Even
        // positions go to the first list and odd ones to the second, three and two bricks.
        for (int i = 0; i < 5; ++i)
            draw.Brick(
                p, { -352.0f + 176.0f * i, 470, 0 }, i % 2 ? init._phase_1_brick_2_List : init._phase_1_brick_1_List);
        // Start and end come from the initializer's constants, so the arrow drawn here and the
        // code there work from the same swipe.
        const Vector3 p0 { HowToPlay_Initializer::kSwipeStartX, HowToPlay_Initializer::kSwipeStartY, 0 };
        const Vector3 p1 { HowToPlay_Initializer::kSwipeEndX, HowToPlay_Initializer::kSwipeEndY, 0 };
        const Vector3 d = p1 - p0;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Radians to degrees, since the rotations here are given in degrees.
        const float angle = std::atan2(d.y, d.x) * 57.29578f;
        // The sprite is centred on its object, so an arrow as long as the swipe has to stand
        // halfway between the two points.
        GameObject& swipe = Child(p, "_texture_SwipeArrow", (p0 + p1) * 0.5f);
        swipe.transform().localRotationZ(angle);
        init._texture_SwipeArrow = &AddSprite(swipe, Shape::Triangle, length, 70, kPartDepth);
        draw.Ball(p, p0);
        // Two balls on the way to the right wall, one already bounced off it towards the bricks.
        for (float along : { 640.0f, 780.0f }) {
            // Steps along the swipe's direction by a distance in UI units: dividing by the length
            // makes the direction a unit vector.
            const Vector3 at = p0 + d * (along / length);
            draw.Trail(p, at, angle, 120);
            draw.Ball(p, at);
        }
        // An upright wall reverses the sideways part of the flight and keeps the upward part, so a
        // ball flying at 60 degrees leaves at 120.
        draw.Trail(p, { 320, 330, 0 }, 180 - angle, 120);
        draw.Ball(p, { 320, 330, 0 });
        // Three fingers, entered from the faintest to the strongest; the list keeps that order.
        for (float alpha : { 0.2f, 0.4f, 0.8f })
            Finger(guide, p, alpha, init._transform_GuideFinger_List);
    }

    // 2. Durability: a hit lowers the number; at 0 the brick breaks apart.
    {
        GameObject& p = *phases[1];
        // These bricks join the lists that phase 1 uses, so whatever the initializer applies to a
        // list reaches both pages.
        draw.Brick(p, { -250, 250, 0 }, init._phase_1_brick_2_List);
        draw.Arrow(p, { 0, 250, 0 }, 0, 170);
        draw.Brick(p, { 250, 250, 0 }, init._phase_1_brick_1_List);
        draw.Trail(p, { -250, 178, 0 }, 90, 150);
        // The brick's lower edge is at 250 - 50 = 200 and the ball's top at 178 + 22 = 200: it is
        // drawn at the moment of touching.
        draw.Ball(p, { -250, 178, 0 });

        // Taken from the initializer, which spreads the pieces from the same centre; a number of
        // its own here could drift away from it.
        const float breakY = HowToPlay_Initializer::kBreakCentreY;
        draw.Brick(p, { -310, breakY, 0 }, init._phase_1_brick_1_List);
        draw.Arrow(p, { -160, breakY, 0 }, 0, 110);
        // The pieces of the broken brick, around the break centre; the set-up spreads them.
        const Vector3 pieces[]
            = { { -50, 26, 0 }, { 0, 30, 0 }, { 50, 24, 0 }, { -52, -24, 0 }, { 4, -30, 0 }, { 54, -22, 0 } };
        // Read by the same index as the piece positions, so the two arrays must stay equally long.
        const float tilts[] = { -20, 8, 25, 15, -12, -28 };
        for (int i = 0; i < 6; ++i)
            draw.Piece(p, { HowToPlay_Initializer::kBreakCentreX + pieces[i].x, breakY + pieces[i].y, 0 }, tilts[i]);
        draw.Trail(p, { 0, breakY - 160, 0 }, 90, 150);
        draw.Ball(p, { 0, breakY - 160, 0 });
    }

    // 3. Pickups: a ball through the green ring adds a ball to the launcher.
    {
        GameObject& p = *phases[2];
        guide._texture_FrameParts.push_back(&Sprite(p, "bottomLine", Shape::Rect, 880, 8, { 0, -250, 0 }, kPartDepth));
        draw.PickUp(p, { -220, 140, 0 });
        // The trail is 340 long and ends at the pickup's centre, so it comes from y -200, near the
        // line below.
        draw.Trail(p, { -220, 140, 0 }, 90, 340);
        draw.Ball(p, { -220, 140, 0 });
        draw.Arrow(p, { 0, -40, 0 }, 0, 170);
        // The balls rest on the line: its top edge is at -250 + 4 = -246, and so is the lower edge
        // of a ball of radius 22 centred at -224.
        draw.Ball(p, { 190, -224, 0 });
        draw.Ball(p, { 250, -224, 0 });
        // The launcher's ball count before and after, as the game shows it.
        guide._label_FrameParts.push_back(&Label(p, "picture_count_before", 48, { -220, -300, 0 }, true));
        // Fixed text, set right after the push that back() refers to. One ball before and two
        // after match the balls drawn on the right.
        guide._label_FrameParts.back()->text("x1");
        guide._label_FrameParts.push_back(&Label(p, "picture_count_after", 48, { 220, -300, 0 }, true));
        guide._label_FrameParts.back()->text("x2");
    }

    // 4. The bottom line: bricks that come down to it end the game.
    {
        GameObject& p = *phases[3];
        // Same column step of 176 as in phase 1, with rows 120 apart. The last brick, at -380,
        // reaches down to -430, one unit above the line's top edge at -431.
        const Vector3 cells[8] = { { -352, 340, 0 }, { 176, 340, 0 }, { 0, 220, 0 }, { 352, 220, 0 }, { -176, 100, 0 },
            { 176, -20, 0 }, { -352, -140, 0 }, { 0, -380, 0 } };
        // Cell k goes into list k, one brick for each of the eight lists, so the order of the
        // cells decides which group stands where.
        for (int k = 0; k < 8; ++k)
            draw.Brick(p, cells[k], init._phase_4_brick_List[k]);
        draw.Arrow(p, { -176, -210, 0 }, -90, 150);
        draw.Arrow(p, { 176, -210, 0 }, -90, 150);
        guide._texture_FrameParts.push_back(&Sprite(p, "bottomLine", Shape::Rect, 880, 10, { 0, -436, 0 }, kPartDepth));
        // Radius 22 below -409 gives -431, the top edge of the line.
        draw.Ball(p, { 352, -409, 0 });
    }

    // 5. The high score: a staircase of bricks with a crown on its top step.
    {
        GameObject& p = *phases[4];
        // Turned into list indexes by subtracting one: 1, 4 and 8 pick lists 0, 3 and 7, which
        // phase 4 also fills.
        const int numbers[] = { 1, 4, 8 };
        for (int i = 0; i < 3; ++i)
            draw.Brick(p, { -200.0f + 200.0f * i, -330.0f + 120.0f * i, 0 }, init._phase_4_brick_List[numbers[i] - 1]);
        // The top step is centred at y -90 and ends at -40. The crown's band covers -23 to 23, so
        // the crown stands just clear of the brick.
        GameObject& crown = Child(p, "crown", { 200, 40, 0 });
        for (float x : { -62.0f, 0.0f, 62.0f }) {
            UISprite& spike = Sprite(crown, "spike", Shape::Triangle, 100, 64, { x, 22, 0 }, kPartDepth);
            // A triangle points right when unturned, so 90 degrees makes the spike point up. Its
            // 100 by 64 then stands 100 high.
            spike.transform().localRotationZ(90);
            guide._texture_FrameParts.push_back(&spike);
        }
        guide._texture_FrameParts.push_back(
            &Sprite(crown, "band", Shape::RoundedRect, 190, 46, { 0, -40, 0 }, kPartDepth, 12));
        // Drawn as the crown's children, one on each spike's tip: the tips are at local y 72 and
        // the balls cover 62 to 106. Being ordinary balls, they land in the initializer's ball
        // list.
        for (float x : { -62.0f, 0.0f, 62.0f })
            draw.Ball(crown, { x, 84, 0 });
        draw.Trail(p, { -120, 180, 0 }, 60, 200);
        draw.Ball(p, { -120, 180, 0 });
        draw.PickUp(p, { -300, 330, 0 });
        draw.PickUp(p, { 80, 300, 0 });
    }
    return guide;
}

} // namespace

// Order matters here: the layer and its manager come first, then the pivots and popups under that
// layer, and the wiring last, when the popups exist. The result holds pointers to components that
// live in the scene.
PopupScene::Parts PopupScene::Build(GameObject& sceneRoot, GameObject& uiRoot)
{
    Parts parts;
    parts.webView = &Child(sceneRoot, "WebViewController").AddComponent<WebViewController>();
    // Not part of the result; other code reaches this component through its own static lookup.
    Child(sceneRoot, "AppServiceController").AddComponent<AppServiceController>();
    parts.revive = &Child(sceneRoot, "ReviveController").AddComponent<ReviveController>();

    GameObject& layer = Child(uiRoot, "PopUpController");
    // This panel carries the veils and the cards; the panels inside the more-games popup are
    // placed relative to its depth.
    layer.AddComponent<UIPanel>().depth(kPanelDepth);
    PopUpController_Imp& manager = layer.AddComponent<PopUpController_Imp>();
    parts.popUp = &manager;

    // The veils take every touch that misses the popup, so nothing under them is pressed.
    UISprite* veils[2];
    // Two veils built alike, one for popups and one for the web view, each with its own object so
    // they can be switched separately.
    for (int i = 0; i < 2; ++i) {
        UISprite& veil = Sprite(layer, i == 0 ? "_alphaScreen" : "_webViewDim", Shape::Rect, UIRoot::kReferenceWidth,
            UIRoot::kReferenceHeight, {}, kVeilDepth);
        veil.alpha(0);
        veil.gameObject().AddComponent<UICollider>(Vector2 { UIRoot::kReferenceWidth, UIRoot::kReferenceHeight });
        // Off until needed: transparent or not, an active veil has a collider over the full
        // reference size and would take the touches meant for the game.
        veil.gameObject().SetActive(false);
        veils[i] = &veil;
    }
    manager._alphaScreen = veils[0];
    manager._webViewDim = veils[1];

    // The open pivot is the layer's centre and the close pivot lies 320 below it.
    Transform& openEnd = Child(layer, "_pivot_OpenEnd").transform();
    Transform& closeEnd = Child(layer, "_pivot_CloseEnd", { 0, -320, 0 }).transform();

    PopUp_Pause& pause = BuildPause(layer);
    PopUp_Quit& quit = BuildQuit(layer);
    PopUp_Setting& setting = BuildSetting(layer);
    Popup_Alert& alert = BuildAlert(layer);
    PopUp_SmartShopNotice& notice = BuildSmartShopNotice(layer);
    PopUp_Revive& revive = BuildRevive(layer);
    HowToPlay& guide = BuildHowToPlay(layer);
    PopUp_Login& login = BuildLogin(layer);
    Popup_Backup& backup = BuildBackup(layer);
    Popup_MoreGames& moreGames = BuildMoreGames(layer);

    // A new popup has to be added to this list as well as built: without it the popup would have
    // no pivots and would start out visible.
    for (PopUp* popUp : std::initializer_list<PopUp*> {
             &pause, &quit, &setting, &alert, &notice, &revive, &guide, &login, &backup, &moreGames }) {
        Pivots(*popUp, closeEnd, openEnd);
        // Done after building and wiring, so the popups begin hidden with their fields already
        // filled.
        popUp->gameObject().SetActive(false);
    }
    // Hands each popup to the manager's field for it; code such as the revive offer looks its
    // popup up there.
    manager._quit = &quit;
    manager._pause = &pause;
    manager._setting = &setting;
    manager._alert = &alert;
    manager._smartShopNotice = &notice;
    manager._revive = &revive;
    manager._howToPlay = &guide;
    manager._login = &login;
    manager.Backup = &backup;
    manager.MoreGames = &moreGames;
    return parts;
}
