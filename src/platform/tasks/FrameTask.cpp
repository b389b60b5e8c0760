/*
 * Runs a chain of nested tasks through its root, which remembers the innermost one to resume.
 */
#include "platform/tasks/FrameTask.h"

#include "platform/core/Log.h"

void FrameTask::promise_type::unhandled_exception()
{
    // A child keeps its exception for the parent's await to rethrow; a root has no parent, so it
    // logs and ends.
    if (root != this) {
        error = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("FrameTask / a task ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("FrameTask / a task ended with an unknown exception");
    }
}

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept
{
    if (this != &o) {
        if (_handle)
            _handle.destroy();
        _handle = std::exchange(o._handle, {});
    }
    return *this;
}

FrameTask::~FrameTask()
{
    if (_handle)
        _handle.destroy();
}

bool FrameTask::Step()
{
    if (Done())
        return false;
    promise_type& root = _handle.promise();
    // Null until a child is first awaited; then the root itself is resumed.
    std::coroutine_handle<> leaf = root.leaf ? root.leaf : std::coroutine_handle<>(_handle);
    leaf.resume();
    return !_handle.done();
}
