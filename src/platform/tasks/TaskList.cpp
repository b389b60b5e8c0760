#include "platform/tasks/TaskList.h"

void TaskList::Step()
{
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        FrameTask running = std::move(_tasks[i]);
        running.Step();
        // An empty place is still this task's; a cleared list is shorter or holds new tasks.
        if (i < _tasks.size() && _tasks[i].Done())
            _tasks[i] = std::move(running);
    }
    std::erase_if(_tasks, [](const FrameTask& task) { return task.Done(); });
}
