#pragma once

#include "platform/tasks/Scheduler.h"
#include "ui/MenuButton.h"

#include <string>

class UILabel;

// What the speed and power buttons share: the plain icon pulses while the mode is off, the
// active icon shows while it is on. The shooter sets the mode through SetMode.
class MenuButton_Mode : public MenuButton {
public:
    static constexpr float SIZE_BG = 112;

    // Does nothing while the button's object is inactive.
    void SetMode(bool isActive);

    UISprite* Sprite_Active = nullptr;
    UISprite* BG = nullptr;
    UILabel* Label_TurnCount = nullptr;
    bool isIconActionHide = false;

protected:
    // `pulseFrom` is the scale the pulse starts at, `pulseTo` the one it swings to first.
    MenuButton_Mode(GameObject& owner, std::string logName, float pulseFrom, float pulseTo);

    virtual UISprite* PlainIcon() const = 0;
    // Both icons hidden, the label empty, then SetMode(false).
    void ResetMode();

private:
    // Engine-run on this button, game time.
    FrameTask Thread_IconAction();

    std::string _logName;
    float _pulseFrom;
    float _pulseTo;
    TaskHandle _handle_IconAction;
};
