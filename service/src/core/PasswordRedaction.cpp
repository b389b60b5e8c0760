/*
 * Hides passwords in two passes over a text: first those between a colon and an @ after "://",
 * then those that follow the word "password" and an equals sign. Both work on copies and go on
 * searching after each hit, so a text with several addresses is masked throughout.
 */
#include "core/PasswordRedaction.h"

#include <algorithm>
#include <cctype>

namespace {

// The keyword pass skips this mask by its length of 3, so a longer or shorter mask needs that step
// changed too.
constexpr const char* kMask = "***";

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// "user:PW@" in the authority of every "scheme://".
std::string MaskAuthorities(std::string text)
{
    for (size_t scheme = text.find("://"); scheme != std::string::npos; scheme = text.find("://", scheme + 3)) {
        const size_t start = scheme + 3;
        size_t end = start;
        while (end < text.size() && !IsSpace(text[end]) && text[end] != '/' && text[end] != '?' && text[end] != '#')
            ++end;
        if (end == start)
            continue;
        // The last @ counts, so a password that contains one is hidden whole: "u:a@b@host" becomes
        // "u:***@host".
        const size_t at = text.rfind('@', end - 1);
        if (at == std::string::npos || at < start)
            continue;
        // Without a colon, `find` gives npos, which is not below `at`. In "user@host:5432" the
        // colon is the port's and comes after the @, so that text stays.
        const size_t colon = text.find(':', start);
        if (colon < at)
            text.replace(colon + 1, at - colon - 1, kMask);
    }
    return text;
}

// "password=PW", "password = 'P W'" (the keyword form, quoted with backslash escapes) and
// "?password=PW&..." (the query form), in any case.
std::string MaskKeywords(std::string text)
{
    // Searched in place of `text`, so each replacement must be made in both to keep their
    // positions equal.
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t searched = 0;
    for (size_t key = lowered.find("password", searched); key != std::string::npos;
         key = lowered.find("password", searched)) {
        size_t i = key + 8;
        searched = i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i == text.size() || text[i] != '=')
            continue;
        ++i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        size_t end = i;
        if (end < text.size() && text[end] == '\'') {
            // A backslash skips the character after it, so an escaped quote doesn't end the value.
            // An unclosed quote masks up to the end of the text, and the `min` below keeps `end`
            // inside it.
            for (++end; end < text.size() && text[end] != '\''; ++end)
                if (text[end] == '\\')
                    ++end;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && !IsSpace(text[end]) && text[end] != '&')
                ++end;
        }
        text.replace(i, end - i, kMask);
        lowered.replace(i, end - i, kMask);
        searched = i + 3;
    }
    return text;
}

} // namespace

std::string PasswordRedaction::Apply(const std::string& text) { return MaskKeywords(MaskAuthorities(text)); }
