/*
 * Finds, resizes and reads windows through Xlib. Each method opens its own connection to the
 * server that DISPLAY names and closes it before returning, so an XWindow carries just the window
 * id from call to call. When no display opens, the lookup yields id 0, the resize does nothing and
 * the pixel read comes back empty.
 */
#include "XWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// Xlib's default handler ends the process on a protocol error; returning from this one lets
// XGetImage report the failure as null.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
} // namespace

XWindow XWindow::FirstTopLevel()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return XWindow(0);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // XQueryTree lists children from bottom to top of the stack, so the lowest viewable one
        // wins.
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return XWindow(found);
}

void XWindow::Resize(int width, int height) const
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XResizeWindow(display, _id, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    XCloseDisplay(display);
}

std::vector<std::uint8_t> XWindow::Pixels(int width, int height) const
{
    std::vector<std::uint8_t> rgba;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return rgba;
    XSetErrorHandler(IgnoreError);
    XSync(display, False);
    XImage* image = XGetImage(
        display, _id, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image) {
        rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // The shifts fit masks of 0xff0000, 0xff00 and 0xff: p = 0x336699 gives 0x33,
                // 0x66, 0x99.
                rgba.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> 16));
                rgba.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> 8));
                rgba.push_back(static_cast<std::uint8_t>(p & image->blue_mask));
                rgba.push_back(255);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgba;
}
