#include "platform/ui/UIButton.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

void UIButton::Click()
{
    if (!_isEnabled || !isActiveAndEnabled())
        return;
    // A handler may change the list (a director empties and refills it): walk a copy.
    const std::vector<Handler> handlers = onClick;
    for (const Handler& handler : handlers) {
        if (!handler)
            continue;
        try {
            handler();
        } catch (const std::exception& e) {
            Log::Error("UIButton.Click() / " + gameObject().name() + ": " + e.what());
        }
    }
}
