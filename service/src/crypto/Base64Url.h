#pragma once

#include <optional>
#include <string>

// BASE64URL without padding, the encoding of every part of a JSON web token.
class Base64Url {
public:
    static std::string Encode(const std::string& bytes);
    // Nothing when the text has a letter outside the alphabet, padding or an impossible length.
    static std::optional<std::string> Decode(const std::string& text);
};
