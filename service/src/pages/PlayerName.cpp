/*
 * Decides which part of an account name a page may show, treating any name with "@" as an e-mail
 * address.
 */
#include "pages/PlayerName.h"

namespace {

constexpr size_t kShownLetters = 3;

// The first `count` UTF-8 characters.
std::string Leading(const std::string& text, size_t count)
{
    size_t at = 0;
    for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        // Skips continuation bytes (10xxxxxx), so a multi-byte character is never cut in half.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

} // namespace

std::string PlayerName::Public(
    const std::optional<std::string>& accountName, const std::string& userId, const std::string& lang)
{
    if (!accountName)
        return (lang == "ko" ? "플레이어 " : "Player ") + Leading(userId, 6);
    const auto at = accountName->find('@');
    if (at == std::string::npos)
        return *accountName;
    return Leading(accountName->substr(0, at), kShownLetters) + "***";
}

std::string PlayerName::Email(const std::string& accountName)
{
    return accountName.find('@') != std::string::npos ? accountName : "";
}
