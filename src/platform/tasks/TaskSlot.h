#pragma once

#include "platform/tasks/FrameTask.h"

#include <functional>

// Owns one frame task and steps it for its owner; the one way an owned task is run. While the
// task is being stepped the slot holds it aside, so that whatever the task calls may start a new
// task here or reset the slot without destroying the running one: a reset or a start during the
// step abandons the running task once its step returns. The slot is empty before the end action
// runs, so the end action may start the next task in it.
class TaskSlot {
public:
    // Replaces the held task (and its end action); `onEnd` runs once the task has ended by itself.
    void Start(FrameTask task, std::function<void()> onEnd = nullptr);
    // Stops the task without its end action.
    void Reset();
    // Runs the task up to its next wait, then the end action if it ended.
    void Step();
    // True while a task is held or is being stepped and has not been abandoned.
    bool Running() const { return (_stepping && !_abandoned) || !_task.Done(); }
    bool Done() const { return !Running(); }

private:
    FrameTask _task;
    std::function<void()> _onEnd;
    bool _stepping = false;
    bool _abandoned = false;
};
