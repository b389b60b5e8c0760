#pragma once

#include "platform/render/Color.h"
#include "platform/ui/UIButton.h"

#include <string>
#include <string_view>

class Component;
class UILabel;
class UIWidget;

// What the screens and popups do to the widgets the scene wires to them. Every call does nothing
// for a widget the scene left out.
class UIUtil {
public:
    static void Paint(UIWidget* widget, Color color);
    static void SetText(UILabel* label, std::string text);
    // Activates or deactivates the component's scene object.
    static void Show(Component* component, bool shown);
    static void SetOnClick(UIButton* button, UIButton::Handler handler);

    // Opens the address in the system browser; without one, writes `missingWarning` to the log.
    static void OpenURL(const std::string& url, std::string_view missingWarning);
    // True when the internet is unreachable; the no-network alert (with pause) is then queued.
    static bool NetworkMissing();
};
