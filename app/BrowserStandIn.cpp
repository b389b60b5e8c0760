/*
 * Carries out a web sign-in over plain HTTP in place of a real browser. It loads the page, fills
 * the form from the page's hidden fields and the given name, password and action, posts it with
 * the cookies received, and then requests the address it is redirected to. That last request runs
 * on a second thread, because the listener that answers it is served by the session's frames on
 * the calling thread. Each step that fails sets `error` and ends the sign-in.
 */
#include "BrowserStandIn.h"

#include "GameSession.h"

#include <httplib.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <thread>

namespace {

// A URL cut in two as httplib wants it: the client is built from the origin, and each GET takes
// the target.
struct Address {
    std::string origin; // http://host:port
    std::string target; // path?query
};

// Only http:// to 127.0.0.1 or [::1].
bool ParseLoopback(const std::string& url, Address& address)
{
    static const std::regex kUrl(R"(^http://(127\.0\.0\.1|\[::1\])(:[0-9]{1,5})?(/[^#]*)?$)");
    std::smatch match;
    if (!std::regex_match(url, match, kUrl))
        return false;
    // Without a port the second group is empty and the client uses HTTP's default. A missing path
    // becomes "/".
    address.origin = "http://" + match[1].str() + match[2].str();
    address.target = match[3].matched ? match[3].str() : "/";
    return true;
}

std::string Unescaped(std::string text)
{
    static const std::pair<const char*, const char*> kEntities[]
        = { { "&quot;", "\"" }, { "&#39;", "'" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&amp;", "&" } };
    // "&amp;" comes last so that text is unescaped once: "&amp;lt;" becomes "&lt;" and not "<".
    // Searching on from `at + 1` keeps a new "&" from being matched again.
    for (const auto& [entity, character] : kEntities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), character);
    return text;
}

// Values are unescaped because they are form-encoded afresh when posted. The pattern needs the
// attributes in exactly this order and spacing.
httplib::Params HiddenFields(const std::string& page)
{
    static const std::regex kHidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    httplib::Params fields;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kHidden); it != std::sregex_iterator(); ++it)
        fields.emplace(Unescaped((*it)[1].str()), Unescaped((*it)[2].str()));
    return fields;
}

std::string CookieOf(const httplib::Response& response)
{
    std::string cookies;
    for (size_t i = 0; i < response.get_header_value_count("Set-Cookie"); ++i) {
        const std::string value = response.get_header_value("Set-Cookie", i);
        if (!cookies.empty())
            cookies += "; ";
        // Keeps the part before the first semicolon: "sid=abc; Path=/" is sent back as "sid=abc".
        cookies += value.substr(0, value.find(';'));
    }
    return cookies;
}

} // namespace

bool BrowserStandIn::SignIn(GameSession& session, const std::string& pageUrl, const std::string& name,
    const std::string& password, const std::string& action, std::string& error)
{
    Address page;
    if (!ParseLoopback(pageUrl, page)) {
        error = "the sign-in page is not on a loopback address";
        return false;
    }
    httplib::Client service(page.origin);
    service.set_connection_timeout(5);
    service.set_read_timeout(10);
    const httplib::Result form = service.Get(page.target);
    if (!form || form->status != 200) {
        error = "the sign-in page did not load (" + (form ? std::to_string(form->status) : std::string("no answer"))
            + ")";
        return false;
    }
    httplib::Params fields = HiddenFields(form->body);
    if (fields.find("csrf") == fields.end()) {
        error = "the sign-in page has no form";
        return false;
    }
    fields.emplace("name", name);
    fields.emplace("password", password);
    fields.emplace("action", action);
    // httplib does not follow redirects unless told to, so the 302 itself arrives here and its
    // target can be checked before it is requested.
    const httplib::Result posted = service.Post("/oauth/authorize", { { "Cookie", CookieOf(*form) } }, fields);
    if (!posted || posted->status != 302 || !posted->has_header("Location")) {
        error = "the sign-in form was refused (" + (posted ? std::to_string(posted->status) : std::string("no answer"))
            + ")";
        return false;
    }
    Address redirect;
    if (!ParseLoopback(posted->get_header_value("Location"), redirect)) {
        error = "the sign-in redirects away from the loopback listener";
        return false;
    }
    // The game answers the redirect from its frames: they run while the request waits.
    std::atomic<bool> done = false;
    // Stays 0 when no answer came, which the final message then shows.
    std::atomic<int> status = 0;
    std::thread browser([&] {
        httplib::Client listener(redirect.origin);
        listener.set_connection_timeout(5);
        listener.set_read_timeout(10);
        if (const httplib::Result answer = listener.Get(redirect.target))
            status = answer->status;
        done = true;
    });
    // Ends when the request finishes or after 600 frames; the sleep gives the other thread time to
    // make progress.
    for (long frame = 0; frame < kMaxFrames && !done; ++frame) {
        session.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread uses this function's locals by reference, so it must finish before any return. If
    // the frames ran out first, this waits for the request's own timeouts.
    browser.join();
    if (status != 200) {
        error = "the game's listener did not take the redirect (" + std::to_string(status.load()) + ")";
        return false;
    }
    return true;
}
