#include "platform/notify/DesktopNotification.h"

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// The few C entry points used, as libnotify and GLib declare them.
using NotifyInit = int (*)(const char*);
using NotificationNew = void* (*)(const char*, const char*, const char*);
using ActionCallback = void (*)(void*, char*, void*);
using AddAction = void (*)(void*, const char*, const char*, ActionCallback, void*, void (*)(void*));
using ShowNotification = int (*)(void*, void**);
using ContextIteration = int (*)(void*, int);

struct Notifier {
    bool tried = false;
    bool ready = false;
    NotificationNew create = nullptr;
    AddAction addAction = nullptr;
    ShowNotification show = nullptr;
    ContextIteration iterate = nullptr;
    std::optional<std::string> clicked;
};

Notifier& State()
{
    static Notifier notifier;
    return notifier;
}

void Clicked(void*, char*, void* user) { State().clicked = *static_cast<const std::string*>(user); }

void FreeId(void* user) { delete static_cast<std::string*>(user); }

bool Ready()
{
    Notifier& n = State();
    if (n.tried)
        return n.ready;
    n.tried = true;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        Log::Info("DesktopNotification / no session bus: notifications are not shown");
        return false;
    }
    const std::optional<SharedLibrary> notify = SharedLibrary::Open("libnotify.so.4", "DesktopNotification");
    const std::optional<SharedLibrary> glib = SharedLibrary::Open("libglib-2.0.so.0", "DesktopNotification");
    NotifyInit init = nullptr;
    if (!notify || !glib || !notify->Resolve("notify_init", init)
        || !notify->Resolve("notify_notification_new", n.create)
        || !notify->Resolve("notify_notification_add_action", n.addAction)
        || !notify->Resolve("notify_notification_show", n.show) || !glib->Resolve("g_main_context_iteration", n.iterate)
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
    if (!n.show(notification, nullptr))
        Log::Warning("DesktopNotification / the notification was not shown");
}

std::optional<std::string> DesktopNotification::TakeClicked()
{
    Notifier& n = State();
    if (n.ready)
        while (n.iterate(nullptr, 0)) { }
    return std::exchange(n.clicked, std::nullopt);
}
