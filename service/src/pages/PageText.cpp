/*
 * Looks up the words of the web pages in two tables, one for each language. Language first reduces
 * a requested language to "ko" or "en", and Of then finds a key in that language's table. The
 * tables hold plain text, so page builders escape it when placing it in HTML.
 */
#include "pages/PageText.h"

#include <map>

namespace {

using Texts = std::map<std::string, std::string>;

// The tables are built on the first call and live until the program ends, so references into them
// can be kept. Any language other than "ko" gets English.
const Texts& TextsOf(const std::string& lang)
{
    // Both tables need the same keys. Lookup does not fall back to the other language, so a key
    // missing from one of them throws only for readers of that language.
    static const Texts en {
        { "close", "Close" },
        { "ranking-title", "Weekly ranking" },
        { "rank", "Rank" },
        { "player", "Player" },
        { "best-turn", "Best turn" },
        { "you", "You" },
        { "week-ends", "Week ends" },
        { "days-left", "{d} d {h} h left" },
        { "hours-left", "{h} h {m} min left" },
        { "no-games", "No game has been finished this week yet. Be the first!" },
        { "not-ranked", "You have not finished a game this week yet." },
        { "sign-in-invite", "Sign in to get your turns on the ranking." },
        { "sign-in", "Sign in" },
        { "mypage-title", "My page" },
        { "account", "Account" },
        { "name", "Name" },
        { "email", "E-mail" },
        { "providers", "Linked sign-in" },
        { "no-providers", "None" },
        { "record", "Record" },
        { "best-score", "Best score" },
        { "last-backup", "Last backup" },
        { "never", "Not backed up yet" },
        { "signed-out", "You are not signed in." },
        { "notice", "Notice" },
        { "today-close", "Don't show again today" },
        { "open-link", "Learn more" },
        { "not-found", "This page does not exist." },
        { "bad-address", "This address is not valid." },
        { "no-player", "There is no player with this id." },
    };
    // The fields in braces have to be kept exactly as in the English texts, as RankingPage
    // replaces them by name; their order in the sentence is free.
    static const Texts ko {
        { "close", "닫기" },
        { "ranking-title", "주간 랭킹" },
        { "rank", "순위" },
        { "player", "플레이어" },
        { "best-turn", "최고 턴" },
        { "you", "나" },
        { "week-ends", "이번 주 마감" },
        { "days-left", "{d}일 {h}시간 남음" },
        { "hours-left", "{h}시간 {m}분 남음" },
        { "no-games", "이번 주에 끝난 게임이 아직 없습니다. 첫 기록을 남겨 보세요!" },
        { "not-ranked", "이번 주에 끝낸 게임이 아직 없습니다." },
        { "sign-in-invite", "로그인하면 내 기록이 랭킹에 올라갑니다." },
        { "sign-in", "로그인" },
        { "mypage-title", "마이 페이지" },
        { "account", "계정" },
        { "name", "이름" },
        { "email", "이메일" },
        { "providers", "연결된 로그인" },
        { "no-providers", "없음" },
        { "record", "기록" },
        { "best-score", "최고 점수" },
        { "last-backup", "마지막 백업" },
        { "never", "아직 백업하지 않았습니다" },
        { "signed-out", "로그인하지 않았습니다." },
        { "notice", "공지" },
        { "today-close", "오늘 하루 보지 않기" },
        { "open-link", "자세히 보기" },
        { "not-found", "페이지를 찾을 수 없습니다." },
        { "bad-address", "올바르지 않은 주소입니다." },
        { "no-player", "이 아이디의 플레이어가 없습니다." },
    };
    return lang == "ko" ? ko : en;
}

} // namespace

std::string PageText::Language(const std::string& asked, const std::string& fallback)
{
    // Only exact codes match: "ko-KR" or "KO" counts as unknown. Asked "fr" with fallback "ko",
    // this gives "ko"; with an empty fallback it gives "en".
    for (const std::string& lang : { asked, fallback })
        if (lang == "ko" || lang == "en")
            return lang;
    return "en";
}

const std::string& PageText::Of(const std::string& lang, const std::string& key) { return TextsOf(lang).at(key); }
