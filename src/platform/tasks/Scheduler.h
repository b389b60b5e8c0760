#pragma once

#include "platform/tasks/FrameTask.h"

#include <memory>
#include <vector>

class Component;

// A scheduled task's handle; stopping it ends the task before its next resume.
class TaskHandle {
public:
    TaskHandle() = default;
    void Stop();
    bool IsRunning() const;

private:
    friend class Scheduler;
    struct Entry;
    explicit TaskHandle(std::weak_ptr<Entry> entry)
        : _entry(std::move(entry))
    {
    }
    std::weak_ptr<Entry> _entry;
};

// Runs tasks started on components: at once up to their first wait, then once per frame after
// the frame ticks. A task ends when its component is destroyed or its object deactivated.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& Instance();
    static TaskHandle Start(Component& owner, FrameTask task);
    // Waits for another scheduled task to end.
    static WaitUntil WaitFor(TaskHandle handle);

    // Frame-loop side.
    void ResumeFrame();
    void ResumeEndOfFrame();
    std::size_t RunningCount() const { return _entries.size(); }
    void Clear();

private:
    TaskHandle Add(Component& owner, FrameTask task);
    bool OwnerGone(const TaskHandle::Entry& entry) const;
    void Resume(TaskHandle::Entry& entry);
    void Sweep();

    std::vector<std::shared_ptr<TaskHandle::Entry>> _entries;
    static Scheduler* _instance;
};
