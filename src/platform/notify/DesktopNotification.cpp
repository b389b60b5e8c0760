/*
 * Shows notifications through C functions looked up at run time and hands back the id of a clicked
 * one. The first Show() loads the libraries and fills the shared Notifier; the outcome, good or
 * bad, is kept for the rest of the run. Click and close callbacks only record what happened there.
 * They run while TakeClicked() iterates the main context, so without regular calls to it no click
 * is reported and no closed notification is released.
 */
#include "platform/notify/DesktopNotification.h"

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The few C entry points used, as libnotify and GLib declare them.
using NotifyInit = int (*)(const char*);
using NotificationNew = void* (*)(const char*, const char*, const char*);
using ActionCallback = void (*)(void*, char*, void*);
using AddAction = void (*)(void*, const char*, const char*, ActionCallback, void*, void (*)(void*));
using ShowNotification = int (*)(void*, void**);
using ContextIteration = int (*)(void*, int);
using ClosedHandler = void (*)(void*, void*);
using SignalConnect = unsigned long (*)(void*, const char*, ClosedHandler, void*, void*, int);
using ObjectUnref = void (*)(void*);

struct Notifier {
    bool tried = false;
    bool ready = false;
    NotificationNew create = nullptr;
    AddAction addAction = nullptr;
    ShowNotification show = nullptr;
    ContextIteration iterate = nullptr;
    SignalConnect connect = nullptr;
    ObjectUnref unref = nullptr;
    std::optional<std::string> clicked;
    // Closed by the daemon (clicked, dismissed, timed out): released after the iteration that
    // told, outside the library's own signal handling.
    std::vector<void*> closed;
};

Notifier& State()
{
    static Notifier notifier;
    return notifier;
}

// Copies the id, because the string behind `user` belongs to the notification and dies with it. A
// second click before the next TakeClicked() replaces the first.
void Clicked(void*, char*, void* user) { State().clicked = *static_cast<const std::string*>(user); }

void FreeId(void* user) { delete static_cast<std::string*>(user); }

void Closed(void* notification, void*) { State().closed.push_back(notification); }

bool Ready()
{
    Notifier& n = State();
    if (n.tried)
        return n.ready;
    // Set before the checks, so a failed attempt is not repeated and its line is logged once.
    n.tried = true;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        Log::Info("DesktopNotification / no session bus: notifications are not shown");
        return false;
    }
    const std::optional<SharedLibrary> notify = SharedLibrary::Open("libnotify.so.4", "DesktopNotification");
    const std::optional<SharedLibrary> glib = SharedLibrary::Open("libglib-2.0.so.0", "DesktopNotification");
    const std::optional<SharedLibrary> gobject = SharedLibrary::Open("libgobject-2.0.so.0", "DesktopNotification");
    NotifyInit init = nullptr;
    if (!notify || !glib || !gobject || !notify->Resolve("notify_init", init)
        || !notify->Resolve("notify_notification_new", n.create)
        || !notify->Resolve("notify_notification_add_action", n.addAction)
        || !notify->Resolve("notify_notification_show", n.show) || !glib->Resolve("g_main_context_iteration", n.iterate)
        || !gobject->Resolve("g_signal_connect_data", n.connect) || !gobject->Resolve("g_object_unref", n.unref)
        || !init("Tumbleshot")) {
        Log::Warning("DesktopNotification / the notification service cannot be used");
        return false;
    }
    n.ready = true;
    return true;
}

} // namespace

void DesktopNotification::Show(const std::string& id, const std::string& title, const std::string& body)
{
    if (!Ready())
        return;
    Notifier& n = State();
    void* notification = n.create(title.c_str(), body.c_str(), nullptr);
    if (!notification)
        return;
    // The library owns the id copy and frees it with the notification; a click hands it over.
    n.addAction(notification, "default", "Open", Clicked, std::make_unique<std::string>(id).release(), FreeId);
    n.connect(notification, "closed", Closed, nullptr, nullptr, 0);
    // A notification that was not shown is released here, as the "closed" handler that would
    // otherwise queue it for release is not expected to run.
    if (!n.show(notification, nullptr)) {
        Log::Warning("DesktopNotification / the notification was not shown");
        n.unref(notification);
    }
}

std::optional<std::string> DesktopNotification::TakeClicked()
{
    Notifier& n = State();
    // The null context is GLib's default one and 0 means do not block: the loop runs until nothing
    // more is ready, then the frame goes on.
    if (n.ready)
        while (n.iterate(nullptr, 0)) { }
    // The list is emptied before the releases, which come after the loop because its callbacks
    // fill the list.
    for (void* notification : std::exchange(n.closed, {}))
        n.unref(notification);
    return std::exchange(n.clicked, std::nullopt);
}
