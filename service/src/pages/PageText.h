#pragma once

#include <string>

// The words of the game's web pages, in Korean or English.
class PageText {
public:
    // "ko" or "en": `asked` when it is one of them, else `fallback` when it is, else "en".
    static std::string Language(const std::string& asked, const std::string& fallback = "");
    // The text of `key` in `lang`; throws std::out_of_range for an unknown key.
    static const std::string& Of(const std::string& lang, const std::string& key);
};
