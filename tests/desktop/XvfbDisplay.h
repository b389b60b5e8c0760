#pragma once

#include <sys/types.h>

#include <string>

// A private X server for window tests: Xvfb on a free display number, DISPLAY set for this
// process and its children while it lives. `available()` is false (and the test should skip)
// when Xvfb is not installed or does not start.
class XvfbDisplay {
public:
    XvfbDisplay(int width, int height);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool available() const { return !_display.empty(); }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
    std::string _previous;
    bool _hadPrevious = false;
};
