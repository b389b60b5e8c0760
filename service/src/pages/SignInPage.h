#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The sign-in page: a plain server-rendered form in Korean or English, every value escaped.
class SignInPage {
public:
    struct Content {
        std::string lang = "en";
        // The authorization request, carried through the form as hidden fields.
        std::vector<std::pair<std::string, std::string>> hidden;
        std::string csrf;
        std::string provider;
        std::string name;
        // A key of the page's messages: "wrong-password", "too-many", "bad-name", "expired-form".
        std::optional<std::string> error;
    };

    static std::string Form(const Content& content);
    // A page that only says what went wrong ("bad-request", "too-many", "expired-form",
    // "linked-elsewhere"); with `continueUrl`, a link there that is also followed after a few seconds.
    static std::string Message(const std::string& lang, const std::string& key, const std::string& continueUrl = "");
    // "ko" or "en": the query's `lang`, else the browser's first language.
    static std::string LanguageOf(const std::string& queryLang, const std::string& acceptLanguage);
};
