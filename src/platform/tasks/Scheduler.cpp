/*
 * Runs frame tasks on behalf of components. Add() runs a new task at once up to its first wait;
 * after that ResumeFrame() tests the timed, predicate and next-step waits, and ResumeEndOfFrame()
 * serves the end-of-frame ones. Stopping a task or losing its owner only marks or disqualifies the
 * entry, and Sweep() drops it after the pass, so the list does not shrink while it is walked.
 */
#include "platform/tasks/Scheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cassert>

struct TaskHandle::Entry {
    FrameTask task;
    std::weak_ptr<ComponentLife> life;
    // The owner's count when the task started; OwnerGone() ends the task on any difference,
    // whatever state the owner is in now.
    std::uint32_t deactivations = 0;
    long waitFrame = 0; // frame in which the current wait began
    float waited = 0; // seconds counted towards a timed wait
    bool stopped = false;
};

Scheduler* Scheduler::_instance = nullptr;

void TaskHandle::Stop()
{
    // Only a flag, so a task may stop itself while it runs; its frame is destroyed later, with the
    // entry.
    if (auto entry = _entry.lock())
        entry->stopped = true;
}

bool TaskHandle::IsRunning() const
{
    auto entry = _entry.lock();
    return entry && !entry->stopped && !entry->task.Done();
}

Scheduler::Scheduler() { _instance = this; }

Scheduler::~Scheduler()
{
    // A newer scheduler may have taken the place, and its pointer must stay.
    if (_instance == this)
        _instance = nullptr;
}

Scheduler& Scheduler::Instance()
{
    assert(_instance);
    return *_instance;
}

TaskHandle Scheduler::Start(Component& owner, FrameTask task) { return Instance().Add(owner, std::move(task)); }

WaitUntil Scheduler::WaitFor(TaskHandle handle)
{
    // A handle whose entry is gone counts as not running, so this wait ends even if the task was
    // swept long ago.
    return WaitUntil { [handle] { return !handle.IsRunning(); } };
}

TaskHandle Scheduler::Add(Component& owner, FrameTask task)
{
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Scheduler.Start() / " + owner.gameObject().name() + " is inactive; the task does not start");
        return {};
    }
    auto entry = std::make_shared<TaskHandle::Entry>();
    entry->task = std::move(task);
    entry->life = owner.life();
    entry->deactivations = owner.life()->deactivations;
    _entries.push_back(entry);
    Resume(*entry);
    return TaskHandle(entry);
}

bool Scheduler::OwnerGone(const TaskHandle::Entry& entry) const
{
    auto life = entry.life.lock();
    return !life || !life->alive || life->deactivations != entry.deactivations;
}

void Scheduler::Resume(TaskHandle::Entry& entry)
{
    entry.task.Step();
    entry.waitFrame = Time::frameCount();
    entry.waited = 0;
}

void Scheduler::ResumeFrame()
{
    const long frame = Time::frameCount();
    // Tasks started while resuming wait for the next frame: walk a fixed count.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the pointer, since a resumed task may start others and make the vector move
        // its elements.
        auto entry = _entries[i];
        // A wait begun in this frame is left alone, so this frame's time is not counted towards
        // it.
        if (entry->stopped || entry->task.Done() || OwnerGone(*entry) || entry->waitFrame == frame)
            continue;
        TaskWait& wait = entry->task.CurrentWait();
        bool ready = false;
        if (std::holds_alternative<NextStep>(wait)) {
            ready = true;
        } else if (auto* s = std::get_if<WaitSeconds>(&wait)) {
            // With frames of 0.02 s, a wait of 0.05 s counts 0.02, 0.04, 0.06 and ends in the
            // third. Resume() sets the count to zero, so the excess is not carried over.
            entry->waited += Time::deltaTime();
            ready = entry->waited >= s->seconds;
        } else if (auto* r = std::get_if<WaitRealSeconds>(&wait)) {
            entry->waited += Time::unscaledDeltaTime();
            ready = entry->waited >= r->seconds;
        } else if (auto* u = std::get_if<WaitUntil>(&wait)) {
            ready = !u->predicate || u->predicate();
        }
        if (ready)
            Resume(*entry);
    }
    Sweep();
}

void Scheduler::ResumeEndOfFrame()
{
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = _entries[i];
        if (entry->stopped || entry->task.Done() || OwnerGone(*entry))
            continue;
        if (std::holds_alternative<WaitEndOfFrame>(entry->task.CurrentWait()))
            Resume(*entry);
    }
    Sweep();
}

void Scheduler::Sweep()
{
    std::erase_if(_entries, [this](const auto& e) { return e->stopped || e->task.Done() || OwnerGone(*e); });
}

void Scheduler::Clear() { _entries.clear(); }
