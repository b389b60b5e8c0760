#pragma once

#include <string>

// The clients' date-time text: "MM/dd/yyyy HH:mm:ss", local time, no zone ("01/01/0001 00:00:00" is
// the smallest value).
class WireDate {
public:
    static bool IsValid(const std::string& text);
};
