/*
 * Builds the sign-in HTML as strings and keeps no state between calls. LanguageOf settles on "ko"
 * or "en"; Form and Message take their texts for that language from TextsOf, build a body and hand
 * it to Page, which adds the head and the styles. Texts and request values go through Html::Escape
 * where they are joined in, so Page takes its body as finished markup. The form posts to
 * /oauth/authorize with the authorization request in hidden fields, so the request travels with
 * the form instead of being kept on the server.
 */
#include "pages/SignInPage.h"

#include "pages/Html.h"

#include <map>

namespace {

using Texts = std::map<std::string, std::string>;

// Both tables must hold the same keys: callers look texts up with at(), which throws
// std::out_of_range for an absent key. A language other than "ko" gets the English table.
const Texts& TextsOf(const std::string& lang)
{
    // The limits named in these texts must change together with the code: 64 and 256 are also the
    // maxlength values in Form and the checks in Authorize, and the 15 minutes are
    // kAttemptWindowSeconds.
    static const Texts en {
        { "title", "Sign in to Tumbleshot" },
        { "intro", "Sign in, or choose a name and password to make an account." },
        { "link", "This links the account to: " },
        { "name", "Name or e-mail" },
        { "password", "Password" },
        { "signin", "Sign in" },
        { "cancel", "Cancel" },
        { "wrong-password", "The name or the password is wrong." },
        { "too-many", "Too many attempts for this name. Try again in 15 minutes." },
        { "bad-name", "Enter a name (up to 64 characters) and a password (up to 256)." },
        { "expired-form", "This form has expired. Open the sign-in again from the game." },
        { "bad-request", "This sign-in request is not valid. Open the sign-in again from the game." },
        { "linked-elsewhere",
            "This account of the provider is already linked to another Tumbleshot account; it was not linked"
            " to this one." },
        { "back", "Back to the game" },
    };
    static const Texts ko {
        { "title", "Tumbleshot 로그인" },
        { "intro", "로그인하거나, 이름과 비밀번호를 정해 계정을 만드세요." },
        { "link", "이 계정에 연결됩니다: " },
        { "name", "이름 또는 이메일" },
        { "password", "비밀번호" },
        { "signin", "로그인" },
        { "cancel", "취소" },
        { "wrong-password", "이름 또는 비밀번호가 올바르지 않습니다." },
        { "too-many", "이 이름으로 시도한 횟수가 너무 많습니다. 15분 후에 다시 시도하세요." },
        { "bad-name", "이름(64자 이하)과 비밀번호(256자 이하)를 입력하세요." },
        { "expired-form", "이 양식은 만료되었습니다. 게임에서 로그인을 다시 여세요." },
        { "bad-request", "올바르지 않은 로그인 요청입니다. 게임에서 로그인을 다시 여세요." },
        { "linked-elsewhere",
            "이 제공자 계정은 이미 다른 Tumbleshot 계정에 연결되어 있어 이 계정에 연결하지 않았습니다." },
        { "back", "게임으로 돌아가기" },
    };
    return lang == "ko" ? ko : en;
}

// A provider without a display name here is shown by its identifier.
std::string ProviderName(const std::string& provider)
{
    if (provider == "google.com")
        return "Google";
    if (provider == "apple.com")
        return "Apple";
    return provider;
}

const char* const kStyle = "body{font-family:sans-serif;background:#f3f4f7;margin:0;padding:2em 1em;color:#222}"
                           "main{max-width:22em;margin:auto;background:#fff;border-radius:8px;padding:1.5em;"
                           "box-shadow:0 1px 4px #0002}h1{font-size:1.3em;margin-top:0}label{display:block;"
                           "margin:.8em 0 .2em}input[type=text],input[type=password]{width:100%;box-sizing:"
                           "border-box;padding:.5em;font-size:1em}.error{color:#b00020}.buttons{margin-top:1.2em;"
                           "display:flex;gap:.6em}button{flex:1;padding:.6em;font-size:1em}";

// `body` goes in unescaped, so callers must escape each value before it gets here.
std::string Page(const std::string& lang, const std::string& body)
{
    return "<!DOCTYPE html><html lang=\"" + Html::Escape(lang)
        + "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
          "<title>"
        + Html::Escape(TextsOf(lang).at("title")) + "</title><style>" + kStyle + "</style></head><body><main>" + body
        + "</main></body></html>";
}

} // namespace

std::string SignInPage::LanguageOf(const std::string& queryLang, const std::string& acceptLanguage)
{
    if (queryLang == "ko" || queryLang == "en")
        return queryLang;
    // Just the start of the header counts: "ko-KR,en;q=0.8" gives "ko", while "en-US,ko;q=0.9"
    // gives "en".
    return acceptLanguage.rfind("ko", 0) == 0 ? "ko" : "en";
}

std::string SignInPage::Form(const Content& c)
{
    const Texts& t = TextsOf(c.lang);
    std::string body = "<h1>" + Html::Escape(t.at("title")) + "</h1><p>" + Html::Escape(t.at("intro")) + "</p>";
    if (!c.provider.empty())
        body += "<p>" + Html::Escape(t.at("link")) + "<strong>" + Html::Escape(ProviderName(c.provider))
            + "</strong></p>";
    if (c.error)
        body += "<p class=\"error\" role=\"alert\">" + Html::Escape(t.at(*c.error)) + "</p>";
    body += "<form method=\"post\" action=\"/oauth/authorize\">";
    // The names are the parameters the authorize endpoint reads, so the post is parsed and checked
    // by the same code as the request that opened the page.
    for (const auto& [name, value] : c.hidden)
        body += "<input type=\"hidden\" name=\"" + Html::Escape(name) + "\" value=\"" + Html::Escape(value) + "\">";
    body += "<input type=\"hidden\" name=\"csrf\" value=\"" + Html::Escape(c.csrf) + "\">";
    // The name is filled in again when the form comes back with an error; the password is not, so
    // it is never written into a page.
    body += "<label for=\"name\">" + Html::Escape(t.at("name"))
        + "</label><input type=\"text\" id=\"name\" name=\"name\" maxlength=\"64\" autocomplete=\"username\" value=\""
        + Html::Escape(c.name) + "\" autofocus>";
    body += "<label for=\"password\">" + Html::Escape(t.at("password"))
        + "</label><input type=\"password\" id=\"password\" name=\"password\" maxlength=\"256\""
          " autocomplete=\"current-password\">";
    // Browsers use the first submit button when Enter is pressed in a field, so "signin" has to
    // stay ahead of "cancel".
    body += "<div class=\"buttons\"><button type=\"submit\" name=\"action\" value=\"signin\">"
        + Html::Escape(t.at("signin"))
        + "</button><button type=\"submit\" name=\"action\" value=\"cancel\" formnovalidate>"
        + Html::Escape(t.at("cancel")) + "</button></div></form>";
    return Page(c.lang, body);
}

// An empty `continueUrl` gives a page with neither link nor refresh.
std::string SignInPage::Message(const std::string& lang, const std::string& key, const std::string& continueUrl)
{
    const Texts& t = TextsOf(lang);
    std::string body = "<h1>" + Html::Escape(t.at("title")) + "</h1><p class=\"error\" role=\"alert\">"
        + Html::Escape(t.at(key)) + "</p>";
    // The game waits on its loopback port; it hears of the failure after the page was read.
    if (!continueUrl.empty())
        body += "<meta http-equiv=\"refresh\" content=\"8;url=" + Html::Escape(continueUrl) + "\"><p><a href=\""
            + Html::Escape(continueUrl) + "\">" + Html::Escape(t.at("back")) + "</a></p>";
    return Page(lang, body);
}
