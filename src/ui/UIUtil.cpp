/*
 * Static helpers that change a widget only when its pointer is not null, and two that guard
 * opening an address and using the network.
 */
#include "ui/UIUtil.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWidget.h"
#include "popups/PopUpController.h"

#include <utility>

void UIUtil::Paint(UIWidget* widget, Color color)
{
    if (widget)
        widget->color(color);
}

void UIUtil::SetText(UILabel* label, std::string text)
{
    if (label)
        label->text(std::move(text));
}

void UIUtil::Show(Component* component, bool shown)
{
    if (component)
        component->gameObject().SetActive(shown);
}

void UIUtil::SetOnClick(UIButton* button, UIButton::Handler handler)
{
    if (button)
        button->SetOnClick(std::move(handler));
}

void UIUtil::OpenURL(const std::string& url, std::string_view missingWarning)
{
    if (url.empty()) {
        Log::Warning(missingWarning);
        return;
    }
    Device::OpenURL(url);
}

bool UIUtil::NetworkMissing()
{
    // The result suits an early return in the caller: true means stop, and the player has been
    // told why.
    if (Network::IsReachable())
        return false;
    // No record is kept of earlier alerts, so each call made while offline asks for one.
    PopUpController::AddAlert(AlertPopUpType::Not_Connection_Network, true);
    return true;
}
