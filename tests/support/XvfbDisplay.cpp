/*
 * Starts an Xvfb server, points DISPLAY at it and undoes both on destruction. Each failure path
 * returns with _display still empty, which makes available() false and tells the destructor to
 * leave DISPLAY alone.
 */
#include "support/XvfbDisplay.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>

XvfbDisplay::XvfbDisplay(int width, int height)
{
    // Xvfb writes its display number on its standard output once it accepts connections.
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::Pipe();
    options.error = ChildProcess::Stream::Null();
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    _server = ChildProcess({ "Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp" }, options);
    if (!_server.started()) {
        _why = "no Xvfb: " + _server.failure();
        return;
    }
    // A timeout or closed pipe yields an empty string here and is handled as a server without a
    // display.
    std::string number = _server.ReadLine(std::chrono::seconds(10)).value_or("");
    while (!number.empty() && number.back() == ' ')
        number.pop_back();
    if (number.empty()) {
        _why = "Xvfb gave no display";
        return;
    }
    _display = ":" + number;
    // Copied before setenv, which may invalidate the pointer from getenv. The flag keeps an unset
    // DISPLAY distinct from an empty one.
    if (const char* previous = std::getenv("DISPLAY")) {
        _hadPrevious = true;
        _previous = previous;
    }
    ::setenv("DISPLAY", _display.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
    if (!_display.empty()) {
        if (_hadPrevious)
            ::setenv("DISPLAY", _previous.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    if (_server.Signal(SIGTERM))
        _server.Wait(std::chrono::seconds(10));
}
