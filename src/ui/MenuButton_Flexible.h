#pragma once

#include "platform/core/Vector.h"
#include "platform/tasks/Scheduler.h"
#include "ui/MenuButton_Raised.h"

class UIPanel;

// The drop-down menu: a press unfolds or folds a clipping panel that holds further menu buttons.
class MenuButton_Flexible : public MenuButton_Raised {
public:
    static constexpr float MASK_PANEL_SIZE_X = 180;
    static constexpr float BETWEEN_ICON_SIZE = 160;

    explicit MenuButton_Flexible(GameObject& owner)
        : MenuButton_Raised(owner)
    {
    }

    void ClickEvent();
    // Folds the menu (when active) and repaints.
    void Refresh() override;

    UIPanel* Panel_Flexible = nullptr;
    bool isFlexible = false;

protected:
    void Initialize_Button() override;

private:
    void RestartAction();
    void ApplyFold(float height, Vector2 softness, Vector2 offset);
    // Engine-run on this button, game time; restarting reverses from wherever it is.
    FrameTask Action();

    TaskHandle _handle_Action;
};
