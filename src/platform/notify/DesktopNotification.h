#pragma once

#include <optional>
#include <string>

// Desktop notifications through the freedesktop notification service (libnotify, opened at run
// time, so a machine without it still starts). Only a click on a notification counts as opened.
// Without a session bus or the library, nothing is shown and one line is logged. Main thread only.
class DesktopNotification {
public:
    // Shows one notification; `id` comes back from TakeClicked() when the player clicks it.
    static void Show(const std::string& id, const std::string& title, const std::string& body);
    // Lets the library deliver its pending clicks; the id of a clicked notification, once.
    static std::optional<std::string> TakeClicked();
};
