/*
 * Keeps one size for the whole process, 1080 by 1920 until Set() replaces both numbers together.
 */
#include "platform/core/Screen.h"

namespace {
struct Size {
    int width = 1080;
    int height = 1920;
};
Size& TheSize()
{
    static Size size;
    return size;
}
} // namespace

int Screen::width() { return TheSize().width; }
int Screen::height() { return TheSize().height; }
void Screen::Set(int width, int height) { TheSize() = Size { width, height }; }
