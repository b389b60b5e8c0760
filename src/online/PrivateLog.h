#pragma once

#include <string>
#include <string_view>

// Personal values (user ids, addresses, the advertising id) reach the log only in a debug build;
// elsewhere the line says that a value was there.
class PrivateLog {
public:
    static void Info(std::string_view message, std::string_view value);
};
