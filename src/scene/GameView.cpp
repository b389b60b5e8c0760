/*
 * Reads the running game without changing it and reports what a player could see and press, as
 * pixels, names and JSON. Everything starts from the static instances of the game, the UI root and
 * the popup controller, and a missing one gives an empty or null answer instead of a crash. Labels
 * and buttons are collected from the UI tree on each call and filtered by Shown or Pressable, so
 * no result is cached and pointers are not kept between frames. Button queries all use the same
 * touch test, so they agree with one another within a frame.
 */
#include "scene/GameView.h"

#include "flow/Calculator.h"
#include "flow/InGameController.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "popups/AlertInfo.h"
#include "popups/AlertPopUpType.h"
#include "popups/PopUp.h"
#include "popups/PopUpController.h"
#include "shoot/Shooter.h"
#include "ui/CameraController.h"
#include "ui/GUIController_Imp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Returns null if any link of the chain from game to camera controller is missing; WorldToScreen
// turns that into an empty result.
Camera* MainCamera()
{
    InGameController* game = InGameController::_instance;
    return game && game->_cameras ? game->_cameras->_mainCamera : nullptr;
}

// Inside every clipping panel above, and not faded out.
bool Shown(const Component& c)
{
    if (!c.isActiveAndEnabled())
        return false;
    // Only the component's own position is tested against the panels, not its full area: a label
    // whose origin lies outside a clipping panel counts as hidden even if part of its text would
    // reach inside.
    const Vector3 p = c.transform().position();
    // The walk starts at the component's own object, so a panel on the same object counts, and one
    // faded or clipping panel anywhere above is enough to hide it.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* panel = o->GetComponent<UIPanel>(); panel && (!panel->IsVisible(p.xy()) || panel->alpha() <= 0.001f))
            return false;
    return true;
}

// A tap on its centre would reach it: nothing above (a popup's veil) takes the touch first.
bool Pressable(const UIButton& button)
{
    auto* collider = button.gameObject().GetComponent<UICollider>();
    if (!button.isEnabled() || !collider || !collider->isActiveAndEnabled() || !Shown(button))
        return false;
    UICamera* camera = UICamera::main();
    UIRoot* root = UIRoot::Instance();
    if (!camera || !root)
        return false;
    // The tested point is the collider's centre, which can differ from the object's position: the
    // title's round buttons have it 25 units lower.
    const Vector3 centre = button.transform().TransformPoint({ collider->center().x, collider->center().y, 0 });
    // Compares identity: the front collider at that point must be this very one. A button covered
    // at its centre is not pressable, even if an edge is still free.
    return camera->HitTest(root->UIToScreen(centre.xy())) == collider;
}

// Gives an empty list when there is no UI, so callers can loop without a check of their own.
template <class T> std::vector<T*> UiComponents()
{
    std::vector<T*> found;
    if (UIRoot* root = UIRoot::Instance())
        root->gameObject().GetComponentsInChildren(found);
    return found;
}

} // namespace

std::optional<Vector2> GameView::WorldToScreen(Vector2 world)
{
    const Camera* camera = MainCamera();
    if (!camera)
        return std::nullopt;
    // The point is taken on the plane z = 0, and the depth in the result is dropped.
    const Vector3 s = camera->WorldToScreenPoint({ world.x, world.y, 0 });
    return Vector2 { s.x, s.y };
}

std::optional<Vector2> GameView::LaunchScreenPosition()
{
    InGameController* game = InGameController::_instance;
    if (!game || !game->_shooter)
        return std::nullopt;
    return WorldToScreen(game->_shooter->_turnStartPosition.xy());
}

std::pair<Vector2, Vector2> GameView::DragScreenPositions(float angle, float distance)
{
    // Falls back to the world origin without a shooter, and to pixel (0, 0) without a camera. Use
    // LaunchScreenPosition first where that must be told apart from a real position.
    const Vector2 start = InGameController::_instance && InGameController::_instance->_shooter
        ? InGameController::_instance->_shooter->_turnStartPosition.xy()
        : Vector2 {};
    // For a distance of 4 the two points lie 2 and 4 world units from the launcher.
    const Vector2 step = Calculator::Vector2XYForce(angle, distance);
    return { WorldToScreen(start + step * 0.5f).value_or(Vector2 {}),
        WorldToScreen(start + step).value_or(Vector2 {}) };
}

std::optional<Vector2> GameView::ButtonScreenCentre(const std::string& name, std::string& error)
{
    UIRoot* root = UIRoot::Instance();
    if (!root) {
        error = "the game has no UI";
        return std::nullopt;
    }
    // Objects may share a name; the first one that is also pressable wins. The error text is
    // written only on failure, so a success leaves the caller's string as it was.
    for (UIButton* button : UiComponents<UIButton>()) {
        if (button->gameObject().name() != name || !Pressable(*button))
            continue;
        // Needs no null check, since Pressable has already required the collider. The point is
        // also the one tested there, so a tap on it reaches this button.
        const auto* collider = button->gameObject().GetComponent<UICollider>();
        const Vector3 centre = button->transform().TransformPoint({ collider->center().x, collider->center().y, 0 });
        return root->UIToScreen(centre.xy());
    }
    error = "no visible, pressable button named " + name;
    return std::nullopt;
}

nlohmann::ordered_json GameView::VisibleLabels()
{
    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    // The object's name is the key, so of two visible labels with the same name only the later one
    // would remain.
    for (UILabel* label : UiComponents<UILabel>())
        if (Shown(*label) && label->finalAlpha() > 0.001f && !label->text().empty())
            labels[label->gameObject().name()] = label->text();
    return labels;
}

nlohmann::ordered_json GameView::PressableButtons()
{
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    for (UIButton* button : UiComponents<UIButton>())
        if (Pressable(*button))
            buttons.push_back(button->gameObject().name());
    return buttons;
}

nlohmann::ordered_json GameView::PressableButtonRects()
{
    nlohmann::ordered_json rects = nlohmann::ordered_json::object();
    UIRoot* root = UIRoot::Instance();
    if (!root)
        return rects;
    for (UIButton* button : UiComponents<UIButton>()) {
        if (!Pressable(*button))
            continue;
        const auto* collider = button->gameObject().GetComponent<UICollider>();
        // The collider's centre and size are in the button's local units; the corners below carry
        // them through its position, rotation and scale.
        const Vector2 c = collider->center(), half = collider->size() * 0.5f;
        // The touch area's bounds on the screen, rounded outwards to whole pixels.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Visits the corners top left, top right, bottom left and bottom right. All four are
        // needed because a rotated button's extremes can come from any of them; the first one
        // seeds the bounds, so the initial zeros never take part.
        for (int i = 0; i < 4; ++i) {
            const Vector3 corner = button->transform().TransformPoint(
                { c.x + (i % 2 ? half.x : -half.x), c.y + (i < 2 ? half.y : -half.y), 0 });
            const Vector2 p = root->UIToScreen(corner.xy());
            x0 = i == 0 ? p.x : std::min(x0, p.x);
            y0 = i == 0 ? p.y : std::min(y0, p.y);
            x1 = i == 0 ? p.x : std::max(x1, p.x);
            y1 = i == 0 ? p.y : std::max(y1, p.y);
        }
        // Width and height are taken between the rounded edges: x from 10.4 to 20.2 gives left 10
        // and width 21 - 10 = 11, which covers the whole area.
        const auto left = static_cast<int>(std::floor(x0)), bottom = static_cast<int>(std::floor(y0));
        rects[button->gameObject().name()]
            = { left, bottom, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - bottom };
    }
    return rects;
}

nlohmann::ordered_json GameView::GuiStateName()
{
    // A null pointer returned as JSON becomes the value null, not an empty string.
    if (!GUIController_Imp::_instance)
        return nullptr;
    return GUIController::StateName(GUIController_Imp::_instance->_currentState);
}

nlohmann::ordered_json GameView::CurrentPopupName()
{
    const PopUp* popUp = PopUpController::GetCurrentPopup();
    if (!popUp)
        return nullptr;
    return popUp->Name();
}

nlohmann::ordered_json GameView::QueuedAlertNames()
{
    // An alert list that does not exist yet gives the same empty array as an empty one.
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    if (PopUpController::AlertStackList)
        for (const AlertInfo& info : *PopUpController::AlertStackList)
            names.push_back(AlertPopUpTypeName(info.Type));
    return names;
}
