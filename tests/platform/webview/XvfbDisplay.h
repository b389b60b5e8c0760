#pragma once

#include <sys/types.h>

#include <string>

// A private X server for one test binary: Xvfb on a display it picks, stopped at the end.
class XvfbDisplay {
public:
    // Empty when Xvfb is missing or did not start; `why` then says so.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return !_name.empty(); }
    // ":N"
    const std::string& name() const { return _name; }
    const std::string& why() const { return _why; }

private:
    pid_t _pid = -1;
    std::string _name;
    std::string _why;
};
