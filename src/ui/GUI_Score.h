#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/TaskList.h"

class UILabel;

// The in-game score display: the best score (or the running one while it is a new record) and
// the current score.
class GUI_Score : public Component {
public:
    explicit GUI_Score(GameObject& owner)
        : Component(owner)
    {
    }

    void Initialize();
    // `delta` is not used.
    void UpdateScore(int score, int delta, bool isNewRecord);
    void Reset();
    // From the GUI's frame step: advances the display's tasks.
    void FrameStep();

    // Wired by the scene.
    UILabel* _label_Record_Title = nullptr;
    UILabel* _label_Record_Value = nullptr;
    UILabel* _label_Score_Title = nullptr;
    UILabel* _label_Score_Value = nullptr;

    // Its finished tasks leave it after each walk.
    TaskList _thread_List;
};
