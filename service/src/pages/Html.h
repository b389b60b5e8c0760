#pragma once

#include <string>

// Text placed in HTML, as element content or a quoted attribute value.
class Html {
public:
    static std::string Escape(const std::string& text);
};
