/*
 * Binds the two answers of the quit question: yes asks the device layer to quit without closing
 * the popup, no only closes it, and Refresh just repaints the card.
 */
#include "popups/PopUp_Quit.h"

#include "platform/device/Device.h"
#include "platform/ui/UIButton.h"
#include "popups/TextConfigs.h"
#include "ui/UIUtil.h"

void PopUp_Quit::Initialize_PopUp()
{
    SetCaption(_label_Title, TextConfigs::_Quit());
    SetCaption(_label_Yes, TextConfigs::_Yes());
    SetCaption(_label_No, TextConfigs::_No());
    PaintCard(_texture_Wall, _texture_Floor);
    UIUtil::SetOnClick(_button_Yes, [this] { ButtonResponse_Yes(); });
    UIUtil::SetOnClick(_button_No, [this] { ButtonResponse_No(); });
}

void PopUp_Quit::Refresh() { RepaintCard(_texture_Floor); }

// The frame loop ends after this frame and the application shuts down normally.
void PopUp_Quit::ButtonResponse_Yes() { Device::Quit(); }

void PopUp_Quit::ButtonResponse_No() { Close(); }
