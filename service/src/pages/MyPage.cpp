/*
 * Builds the account page as one HTML string, which PageShell::Send later frames. Without an
 * account it holds only a sign-in invitation; with one, an account card and a record card made of
 * Field rows. Plain text is escaped where it enters the markup, while the helpers pass finished
 * HTML among themselves.
 */
#include "pages/MyPage.h"

#include "core/WireDate.h"
#include "pages/Html.h"
#include "pages/PageText.h"
#include "pages/PlayerName.h"

namespace {

constexpr const char* kNeverBackedUp = "01/01/0001 00:00:00";

// `label` is escaped here, but `valueHtml` and `id` go in as they are: the caller escapes the
// value and passes only fixed ids.
std::string Field(const std::string& label, const std::string& valueHtml, const std::string& id = "")
{
    return "<div class=\"row\"" + (id.empty() ? std::string() : " id=\"" + id + "\"") + "><dt>" + Html::Escape(label)
        + "</dt><dd>" + valueHtml + "</dd></div>";
}

std::string ProviderList(const std::string& lang, const std::vector<std::string>& providers)
{
    if (providers.empty())
        return Html::Escape(PageText::Of(lang, "no-providers"));
    std::string list;
    for (const std::string& p : providers) {
        // A known provider shows its name before the id, as in "Google (google.com)"; any other
        // shows the bare id.
        const std::string shown = p == "google.com" ? "Google" : p == "apple.com" ? "Apple" : "";
        list += std::string("<span class=\"provider\" data-provider=\"") + Html::Escape(p) + "\">"
            + Html::Escape(shown.empty() ? p : shown + " (" + p + ")") + "</span>";
    }
    return list;
}

// "MM/dd/yyyy HH:mm:ss" shown as "yyyy-MM-dd HH:mm".
std::string BackupDate(const std::string& lang, const std::optional<BackupRecord>& backup)
{
    // The validity check has to come before the cutting below, which relies on fixed positions.
    if (!backup || backup->lastBackupDate == kNeverBackedUp || !WireDate::IsValid(backup->lastBackupDate))
        return Html::Escape(PageText::Of(lang, "never"));
    const std::string& d = backup->lastBackupDate;
    // "03/09/2024 18:05:42" becomes "2024-03-09 18:05"; the seconds are dropped.
    return Html::Escape(d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2) + " " + d.substr(11, 5));
}

} // namespace

PageShell::Page MyPage::Build(const Content& c)
{
    const std::string title = PageText::Of(c.lang, "mypage-title");
    std::string main;
    if (!c.account) {
        main += "<main><div class=\"invite\"><p>" + Html::Escape(PageText::Of(c.lang, "signed-out")) + "</p>"
            + PageShell::MessageButton("clicklogin", "primary", PageText::Of(c.lang, "sign-in"), "signin") + "</div>";
    } else {
        // Empty for another viewer, and also when the account name holds no "@"; either way the
        // e-mail row is left out below.
        const std::string email = c.ownViewer ? PlayerName::Email(c.account->name) : "";
        main += "<main class=\"cards\"><section><h2>" + Html::Escape(PageText::Of(c.lang, "account"))
            + "</h2><div class=\"card\"><dl>"
            + Field(PageText::Of(c.lang, "name"),
                Html::Escape(PlayerName::Public(c.account->name, c.account->id, c.lang)), "name");
        if (!email.empty())
            main += Field(PageText::Of(c.lang, "email"), Html::Escape(email), "email");
        main += Field(PageText::Of(c.lang, "providers"), ProviderList(c.lang, c.account->providers), "providers")
            + "</dl></div></section><section><h2>" + Html::Escape(PageText::Of(c.lang, "record"))
            + "</h2><div class=\"card\"><dl>"
            + Field(PageText::Of(c.lang, "best-score"), c.backup ? std::to_string(c.backup->bestScore) : "0", "best")
            + Field(PageText::Of(c.lang, "last-backup"), BackupDate(c.lang, c.backup), "backup")
            + "</dl></div></section>";
    }
    // Both branches above open <main> and leave it open; it is closed here.
    return PageShell::Page { c.lang, "mypage", title, PageShell::Header(c.lang, title) + main + "</main>" };
}
