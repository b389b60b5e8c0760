/*
 * Shows the record and the running score, with the score's position following the printed width of
 * the record. Initialize() sets the fixed titles and base colours, UpdateScore() writes the values
 * and repaints the record, and Reset() returns to the opening display and drops pending tasks.
 */
#include "ui/GUI_Score.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "popups/TextConfigs.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

#include <string>

void GUI_Score::Initialize()
{
    for (UILabel* label : { _label_Record_Title, _label_Record_Value, _label_Score_Title, _label_Score_Value })
        UIUtil::Paint(label, ColorConfigs::_Color_ButtonFrame);
    UIUtil::SetText(_label_Record_Title, TextConfigs::_Record_Title());
    UIUtil::SetText(_label_Score_Title, TextConfigs::_Score_Title());
}

void GUI_Score::UpdateScore(int score, int /*delta*/, bool isNewRecord)
{
    if (!_label_Record_Value || !_label_Score_Value)
        return;
    const Color recordColor = isNewRecord ? ColorConfigs::_Color_TextStrongGreen : ColorConfigs::_Color_ButtonFrame;
    _label_Record_Value->text(std::to_string(isNewRecord ? score : UserData::_Score_Best()));
    UIUtil::Paint(_label_Record_Title, recordColor);
    UIUtil::Paint(_label_Record_Value, recordColor);

    _label_Score_Value->text(std::to_string(score));
    const Vector3 record = _label_Record_Value->transform().localPosition();
    // Measured after the record's new text is set, so a longer record pushes the score right: x
    // 100 and a printed width of 60 give 160.
    const float x = record.x + _label_Record_Value->printedSize().x;
    const float y = _label_Score_Title ? _label_Score_Title->transform().localPosition().y
                                       : _label_Score_Value->transform().localPosition().y;
    _label_Score_Value->transform().localPosition({ x, y, _label_Score_Value->transform().localPosition().z });
}

void GUI_Score::Reset()
{
    // Passing true shows 1 in both places without reading the stored best score.
    UpdateScore(1, 0, true);
    _thread_List.Clear();
}

void GUI_Score::FrameStep() { _thread_List.Step(); }
