// `tumbleshot_icon SIZE FILE`: the game's icon as a PNG of SIZE x SIZE pixels (run by the build).
#include "AppIcon.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 1024) {
        std::cerr << "usage: tumbleshot_icon SIZE FILE\n";
        return 2;
    }
    return AppIcon::SavePNG(size, argv[2]) ? 0 : 1;
}
