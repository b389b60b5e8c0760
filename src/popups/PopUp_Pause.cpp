/*
 * Binds the in-game pause menu: set-up fills the captions and the two click handlers, and Refresh
 * only repaints the card. Resuming just closes the popup, while leaving for the title first saves
 * a new best score.
 */
#include "popups/PopUp_Pause.h"

#include "flow/InGameController.h"
#include "flow/Main.h"
#include "platform/ui/UIButton.h"
#include "popups/TextConfigs.h"
#include "store/UserData.h"
#include "ui/UIUtil.h"

void PopUp_Pause::Initialize_PopUp()
{
    SetCaption(_label_BackToTitle, TextConfigs::_BackToTitle());
    SetCaption(_label_Resume, TextConfigs::_Resume());
    PaintCard(_texture_Wall, _texture_Floor);
    UIUtil::SetOnClick(_button_BackToTitle, [this] { ButtonResponse_BackToTitle(); });
    UIUtil::SetOnClick(_button_Resume, [this] { ButtonResponse_Resume(); });
}

void PopUp_Pause::Refresh() { RepaintCard(_texture_Floor); }

void PopUp_Pause::ButtonResponse_BackToTitle()
{
    // Only a strictly higher score is written: with a best of 50, a run of 50 leaves it alone and
    // 51 replaces it.
    const int score = InGameController::_Score_Current();
    if (score > UserData::_Score_Best())
        UserData::_Score_Best(score);
    // The change to the title screen resets the popup manager, which hides this popup.
    if (Main::_main)
        Main::BackToTitle();
}

void PopUp_Pause::ButtonResponse_Resume() { Close(); }
