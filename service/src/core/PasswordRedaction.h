#pragma once

#include <string>

// Database addresses carry passwords ("postgresql://user:PW@host/db", "password=PW" in the keyword
// form or the query); a text that may hold one is passed through here before it is printed.
class PasswordRedaction {
public:
    // `text` with every such password replaced by "***".
    static std::string Apply(const std::string& text);
};
