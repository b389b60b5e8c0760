#pragma once

#include "platform/core/ChildProcess.h"

#include <string>

// A private X server for window tests: Xvfb on a display number it picks, DISPLAY set for this
// process and its children while it lives. `available()` is false (and the test should skip, with
// `why()`) when Xvfb is not installed or does not start.
class XvfbDisplay {
public:
    XvfbDisplay(int width, int height);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool available() const { return !_display.empty(); }
    // ":N"
    const std::string& display() const { return _display; }
    const std::string& why() const { return _why; }

private:
    ChildProcess _server;
    std::string _display;
    std::string _why;
    std::string _previous;
    bool _hadPrevious = false;
};
