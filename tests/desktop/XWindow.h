#pragma once

#include <cstdint>
#include <vector>

// A window of the X server seen from outside, as a window manager or a screenshot tool sees it.
// Apart from the tests themselves: Xlib's Font and None would clash with ours and gtest's.
class XWindow {
public:
    explicit XWindow(unsigned long id)
        : _id(id)
    {
    }

    // The first mapped window right under the root: a game's window when no window manager runs.
    static XWindow FirstTopLevel();
    unsigned long id() const { return _id; }

    void Resize(int width, int height) const;
    // What the server holds in the window, as opaque RGBA rows; empty when it cannot be read.
    std::vector<std::uint8_t> Pixels(int width, int height) const;

private:
    unsigned long _id;
};
