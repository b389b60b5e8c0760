#pragma once

#include <optional>
#include <string>

// Desktop notifications through the freedesktop notification service (libnotify, opened at run
// time, so a machine without it still starts). Only a click on a notification counts as opened.
// Without a session bus or the library, nothing is shown and one line is logged. Main thread only.
class DesktopNotification {
public:
    // Shows one notification; `id` comes back from TakeClicked() when the player clicks it. It is
    // kept until the daemon closes it.
    static void Show(const std::string& id, const std::string& title, const std::string& body);
    // Lets the library deliver its pending clicks and closes (each frame: libnotify answers on
    // GLib's default main context); the id of a clicked notification, once.
    static std::optional<std::string> TakeClicked();
};
