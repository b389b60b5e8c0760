/*
 * Shows an operator's notice and lets the player put it off. Set-up notes the font sizes of the
 * two labels; SetString fills in the texts, shrinks them to fit, clears the tick and resets the
 * stored date; OK writes a new skip date if the box is ticked. The tick is kept only as the
 * visibility of texture_Check, so ticking the box stores nothing before OK.
 */
#include "popups/PopUp_SmartShopNotice.h"

#include "online/CloudLogController.h"
#include "online/CloudLogType.h"
#include "online/DateTimeText.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/TextConfigs.h"
#include "rewards/SmartShopNoticeRules.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/UIUtil.h"

namespace {

void StoreSkipDate(std::string_view text)
{
    PreferenceStore::Instance().SetString(PlayerPrefs_Config::ExpiredSmartShopNoticeSkipData, text);
}

} // namespace

void PopUp_SmartShopNotice::Initialize_PopUp()
{
    PaintCard(texture_wall, texture_floor);
    // The layout's sizes are noted before any text is fitted, so Initialize_PopUp has to run
    // before SetString.
    if (label_Title)
        _titleFontSize = label_Title->fontSize();
    if (label_Comment)
        _commentFontSize = label_Comment->fontSize();
    UIUtil::SetText(label_BtnOK, TextConfigs::Btn_OK());
    SetCaption(label_Skip, TextConfigs::SmartShopNotice_Skip());
    UIUtil::SetOnClick(btn_Ok, [this] { BtnEventOk(); });
    UIUtil::SetOnClick(btn_Skip, [this] { BtnEventSkip(); });
}

void PopUp_SmartShopNotice::Refresh() { RepaintCard(texture_floor); }

void PopUp_SmartShopNotice::SetString(std::string title, std::string comment)
{
    UIUtil::SetText(label_Title, std::move(title));
    UIUtil::SetText(label_Comment, std::move(comment));
    // The operators write texts of any length.
    FitHeight(label_Title, _titleFontSize, _titleHeight);
    FitHeight(label_Comment, _commentFontSize, _commentHeight);
    UIUtil::Show(texture_Check, false);
    StoreSkipDate("");
}

void PopUp_SmartShopNotice::FitHeight(UILabel* label, int fontSize, float height)
{
    if (!label || height <= 0)
        return;
    // Starts again from the layout's size, as the last notice may have left the label smaller.
    label->fontSize(fontSize);
    // Goes down by 2 until the text fits or the minimum is reached: from 30 it tries 28, 26 and
    // 24, then stops even if the text is still too tall.
    while (label->printedSize().y > height && label->fontSize() > kMinFontSize)
        label->fontSize(label->fontSize() - 2);
}

void PopUp_SmartShopNotice::BtnEventSkip()
{
    if (texture_Check)
        UIUtil::Show(texture_Check, !texture_Check->gameObject().activeSelf());
}

void PopUp_SmartShopNotice::BtnEventOk()
{
    if (texture_Check && texture_Check->gameObject().activeSelf()) {
        // The skip date is worked out from the local time at the press of OK, not from when the
        // notice opened.
        StoreSkipDate(SmartShopNoticeRules::SkipDate(DateTimeText::LocalNow()));
        CloudLogController::LogEvent({ CloudLogType::SkipNotice });
    }
    Close();
}
