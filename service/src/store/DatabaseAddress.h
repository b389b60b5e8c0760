#pragma once

#include <string>

// A database address as it may be printed: in a log line, an error, a description.
class DatabaseAddress {
public:
    // The address with every password in it replaced by "***": the user-info password of a URL,
    // a `password=` query parameter or keyword (quoted or not).
    static std::string Redacted(const std::string& address);
    static bool HasPassword(const std::string& address) { return Redacted(address) != address; }
};
