/*
 * Steps the task outside its slot and uses two flags to notice when the task resets or replaces
 * itself midway.
 */
#include "platform/tasks/TaskSlot.h"

void TaskSlot::Start(FrameTask task, std::function<void()> onEnd)
{
    _abandoned = _stepping;
    _task = std::move(task);
    _onEnd = std::move(onEnd);
}

void TaskSlot::Reset()
{
    _abandoned = _stepping;
    _task = {};
    _onEnd = nullptr;
}

void TaskSlot::Step()
{
    if (_task.Done())
        return;
    FrameTask running = std::move(_task);
    _stepping = true;
    _abandoned = false;
    const bool alive = running.Step();
    _stepping = false;
    // A Start or Reset during the step has already set the slot's new contents, so writing back
    // here would overwrite them.
    if (_abandoned)
        return;
    if (alive) {
        _task = std::move(running);
        return;
    }
    std::function<void()> onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd)
        onEnd();
}
