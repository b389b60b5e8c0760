/*
 * Builds the weekly ranking page from rows that are already ranked, keeping their order. The time
 * left in the week comes first, then a sign-in invitation for a visitor without a user id, then
 * the table or a line saying it is empty. The player's own row is marked, and is added below the
 * table's shown part when it lies further down.
 */
#include "pages/RankingPage.h"

#include "pages/Html.h"
#include "pages/PageText.h"
#include "pages/PlayerName.h"

#include <algorithm>

namespace {

// Fills the first occurrence of `field`; a text without it comes back unchanged.
std::string Replace(std::string text, const std::string& field, long long value)
{
    const auto at = text.find(field);
    if (at != std::string::npos)
        text.replace(at, field.size(), std::to_string(value));
    return text;
}

std::string WeekEnd(const std::string& lang, ServiceClock::TimePoint now)
{
    using namespace std::chrono;
    const auto monday = ServiceClock::ParseIso(ServiceClock::WeekOf(now) + "T00:00:00Z");
    // The week ends seven days after the midnight, in UTC, of the date that WeekOf gives.
    const auto end = *monday + days(7);
    const std::string iso = ServiceClock::FormatIso(end);
    const auto left = duration_cast<minutes>(end - now).count();
    // With 1500 minutes left this shows 1 day and 1 hour (1500 / 60 = 25, 25 % 24 = 1). Exactly
    // 1440 still counts as 1 day and 0 hours, and 1439 shows as 23 h 59 min.
    const std::string remaining = left >= 24 * 60
        ? Replace(Replace(PageText::Of(lang, "days-left"), "{d}", left / (24 * 60)), "{h}", left / 60 % 24)
        : Replace(Replace(PageText::Of(lang, "hours-left"), "{h}", left / 60), "{m}", left % 60);
    return "<p class=\"week\">" + Html::Escape(PageText::Of(lang, "week-ends")) + " <strong><time datetime=\""
        + Html::Escape(iso) + "\">" + Html::Escape(iso.substr(0, 10) + " " + iso.substr(11, 5)) + " UTC</time></strong>"
        + "<span class=\"left\">" + Html::Escape(remaining) + "</span></p>";
}

std::string Row(const std::string& lang, const RankRow& row, bool me)
{
    // The rank is also the row's class, which gives ranks 1 to 3 their medal colors.
    std::string tr = "<tr class=\"r" + std::to_string(row.rank) + (me ? " me\"" : "\"") + "><td><span class=\"medal\">"
        + std::to_string(row.rank) + "</span></td><td class=\"name\">"
        + Html::Escape(PlayerName::Public(row.name, row.userId, lang));
    if (me)
        tr += "<span class=\"tag\">" + Html::Escape(PageText::Of(lang, "you")) + "</span>";
    return tr + "</td><td>" + std::to_string(row.best) + "</td></tr>";
}

} // namespace

PageShell::Page RankingPage::Build(
    const std::string& lang, const std::vector<RankRow>& rows, const std::string& userId, ServiceClock::TimePoint now)
{
    const std::string title = PageText::Of(lang, "ranking-title");
    std::string main = "<main>" + WeekEnd(lang, now);
    if (userId.empty())
        main += "<div class=\"invite\"><p>" + Html::Escape(PageText::Of(lang, "sign-in-invite")) + "</p>"
            + PageShell::MessageButton("clicklogin", "primary", PageText::Of(lang, "sign-in"), "signin") + "</div>";
    if (rows.empty()) {
        main += "<p class=\"empty\">" + Html::Escape(PageText::Of(lang, "no-games")) + "</p>";
    } else {
        main += "<table><thead><tr><th>" + Html::Escape(PageText::Of(lang, "rank")) + "</th><th>"
            + Html::Escape(PageText::Of(lang, "player")) + "</th><th>" + Html::Escape(PageText::Of(lang, "best-turn"))
            + "</th></tr></thead><tbody>";
        for (size_t i = 0; i < rows.size() && i < kShownRows; ++i)
            main += Row(lang, rows[i], !userId.empty() && rows[i].userId == userId);
        // Runs only when there are more rows than are shown, and adds the player's own row after a
        // row of dots.
        for (size_t i = kShownRows; i < rows.size(); ++i)
            if (!userId.empty() && rows[i].userId == userId)
                main += "<tr class=\"gap\"><td colspan=\"3\">&#8942;</td></tr>" + Row(lang, rows[i], true);
        main += "</tbody></table>";
    }
    // Searches all rows, not only the shown ones. When the ranking is empty, a signed-in player
    // sees this line as well as the "no-games" one.
    const bool ranked = std::any_of(rows.begin(), rows.end(), [&](const RankRow& r) { return r.userId == userId; });
    if (!userId.empty() && !ranked)
        main += "<p class=\"empty\">" + Html::Escape(PageText::Of(lang, "not-ranked")) + "</p>";
    return PageShell::Page { lang, "ranking", title, PageShell::Header(lang, title) + main + "</main>" };
}
