#pragma once

#include "platform/tasks/FramePool.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

// The waits a frame task may use. Owned tasks only ever wait for `NextStep`.
struct NextStep { };
struct WaitSeconds {
    float seconds;
}; // game time
struct WaitRealSeconds {
    float seconds;
}; // real time
struct WaitUntil {
    std::function<bool()> predicate;
}; // tested once per frame
struct WaitEndOfFrame { };

using TaskWait = std::variant<NextStep, WaitSeconds, WaitRealSeconds, WaitUntil, WaitEndOfFrame>;

// A resumable routine (C++20 coroutine). Move-only; destroying it ends the routine.
// Awaiting another FrameTask runs it inside this one until it ends.
class FrameTask {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type* root = this;
        std::coroutine_handle<> leaf; // innermost running task (root only)
        std::coroutine_handle<> continuation; // the awaiting parent (children only)
        TaskWait wait; // what the innermost task waits for (root only)
        std::exception_ptr error;

        // Frames come from the pool: tasks are started in fixed ticks and volleys start one per ball.
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }

        FrameTask get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept
                {
                    promise_type& p = h.promise();
                    if (p.continuation) {
                        p.root->leaf = p.continuation;
                        return p.continuation;
                    }
                    return std::noop_coroutine();
                }
                void await_resume() noexcept { }
            };
            return Final {};
        }
        void return_void() { }
        void unhandled_exception();

        template <class W> std::suspend_always await_transform(W w) requires std::is_constructible_v<TaskWait, W>
        {
            root->wait = std::move(w);
            return {};
        }
        auto await_transform(FrameTask child);
    };

    FrameTask() = default;
    explicit FrameTask(Handle h)
        : _handle(h)
    {
    }
    FrameTask(FrameTask&& o) noexcept
        : _handle(std::exchange(o._handle, {}))
    {
    }
    FrameTask& operator=(FrameTask&& o) noexcept;
    ~FrameTask();

    // Runs the task up to its next wait; false once it has ended (or was never a task).
    bool Step();
    bool Done() const { return !_handle || _handle.done(); }
    explicit operator bool() const { return !Done(); }
    // What the innermost running task waits for.
    const TaskWait& CurrentWait() const { return _handle.promise().wait; }
    TaskWait& CurrentWait() { return _handle.promise().wait; }

private:
    Handle _handle;
};

inline FrameTask FrameTask::promise_type::get_return_object() { return FrameTask(Handle::from_promise(*this)); }

inline auto FrameTask::promise_type::await_transform(FrameTask child)
{
    struct ChildAwaiter {
        FrameTask child;
        bool await_ready() { return child.Done(); }
        std::coroutine_handle<> await_suspend(Handle parent)
        {
            promise_type& c = child._handle.promise();
            c.root = parent.promise().root;
            c.continuation = parent;
            c.root->leaf = child._handle;
            return child._handle;
        }
        void await_resume()
        {
            if (child._handle && child._handle.promise().error)
                std::rethrow_exception(child._handle.promise().error);
        }
    };
    return ChildAwaiter { std::move(child) };
}
