/*
 * Builds a notice as a kicker, heading, text, optional link and footer. It has no title bar from
 * PageShell::Header, so the footer carries the close button.
 */
#include "pages/NoticePage.h"

#include "pages/Html.h"
#include "pages/PageText.h"

namespace {

// Tests the prefix only, and in lower case. Other schemes, such as "javascript:", and an empty
// link get no anchor.
bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

} // namespace

PageShell::Page NoticePage::Build(const std::string& lang, const NoticeRecord& notice, const std::string& link)
{
    // A notice without a title is headed by the word for "notice".
    const std::string title = notice.title.value_or(PageText::Of(lang, "notice"));
    std::string body = "<main><p class=\"kicker\"><span class=\"badge\">" + Html::Escape(PageText::Of(lang, "notice"))
        + "</span></p><h1>" + Html::Escape(title) + "</h1><div class=\"text\">" + Html::Escape(notice.body) + "</div>";
    if (IsWebAddress(link))
        body += "<a id=\"link\" class=\"primary\" href=\"" + Html::Escape(link)
            + "\" target=\"_blank\" rel=\"noopener noreferrer\" data-message=\"open_url\">"
            + Html::Escape(PageText::Of(lang, "open-link")) + "</a>";
    body += "</main><footer>"
        + PageShell::MessageButton("today_close", "today", PageText::Of(lang, "today-close"), "today_close")
        + PageShell::MessageButton("close", "", PageText::Of(lang, "close"), "close") + "</footer>";
    return PageShell::Page { lang, "notice", title, body };
}
