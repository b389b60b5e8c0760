#pragma once

#include "platform/tasks/FrameTask.h"

#include <cstddef>
#include <vector>

// Owns many frame tasks of the same kind and steps them in the order they were added; a finished
// task leaves the list after the walk. Like `TaskSlot`, each task is held aside while it steps:
// a task may add to the list or clear it, and a cleared list drops the task once its step returns.
class TaskList {
public:
    // Room for `count` tasks, so that adding during play does not allocate.
    void Reserve(std::size_t count) { _tasks.reserve(count); }
    void Add(FrameTask task) { _tasks.push_back(std::move(task)); }
    void Clear() { _tasks.clear(); }
    void Step();
    bool Empty() const { return _tasks.empty(); }
    std::size_t Size() const { return _tasks.size(); }

private:
    std::vector<FrameTask> _tasks;
};
