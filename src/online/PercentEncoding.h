#pragma once

#include <string>
#include <string_view>

// Ids that go into an address as a path segment or a query value: every byte but the unreserved
// ones (letters, digits, "-", ".", "_", "~") is written as %XX, so an id can never add a
// segment, a query or a fragment.
class PercentEncoding {
public:
    static std::string Encode(std::string_view text);
};
