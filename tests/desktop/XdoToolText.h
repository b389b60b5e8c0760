#pragma once

#include "platform/core/ChildProcess.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// What the X tools print, read for the window tests.
namespace XdoToolText {

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// X, Y (of the window's inside on the screen), WIDTH and HEIGHT, as xdotool gives them.
inline std::map<std::string, int> Geometry(const std::string& window)
{
    std::map<std::string, int> values;
    for (const std::string& line : Lines(ChildProcess::Output({ "xdotool", "getwindowgeometry", "--shell", window }))) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && line.substr(0, equals) != "WINDOW" && line.substr(0, equals) != "SCREEN")
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

} // namespace XdoToolText
