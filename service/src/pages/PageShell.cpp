/*
 * Wraps a page's body in a complete HTML document and sends it with headers that lock it down.
 * Page builders compose their bodies with Header and MessageButton, then Send draws a nonce,
 * writes it into both the policy header and the document, and sets the response. Clicks go the
 * other way: the one script listens on the document, finds the nearest element with `data-message`
 * and posts that value to the game. A new button therefore needs only the attribute and no script
 * of its own.
 */
#include "pages/PageShell.h"

#include "crypto/Crypto.h"
#include "pages/Html.h"
#include "pages/PageText.h"

namespace {

// The game registers a script message handler named "tumbleshot"; in a plain browser there is
// none, and a click then does what it would do anyway (a link opens, a button does nothing).
const char* const kScript = "(function(){"
                            "function handler(){try{return window.webkit.messageHandlers.tumbleshot;}"
                            "catch(e){return null;}}"
                            "document.addEventListener('click',function(e){"
                            "var t=e.target&&e.target.closest?e.target.closest('[data-message]'):null;"
                            "if(!t)return;var h=handler();"
                            "if(!h||typeof h.postMessage!=='function'){if(t.tagName!=='A')e.preventDefault();return;}"
                            "e.preventDefault();h.postMessage(t.getAttribute('data-message'));});"
                            "})();";

const char* const kStyle
    = ":root{color-scheme:dark}*{box-sizing:border-box}html,body{margin:0;min-height:100%}"
      "body{font-family:'NanumSquareRound','NanumSquare_ac','Noto Sans CJK KR','Apple SD Gothic Neo',sans-serif;"
      "background:#141b33;color:#eef1fa;font-size:16px;line-height:1.45;display:flex;flex-direction:column;"
      "min-height:100vh;-webkit-text-size-adjust:100%}"
      "button{font:inherit;cursor:pointer}"
      "header{display:flex;align-items:center;gap:.5em;padding:.6em .7em .6em 1.1em;background:#1f2a4d;"
      "border-bottom:3px solid #ffb703;position:sticky;top:0;z-index:1}"
      "header h1{flex:1;margin:0;font-size:1.3em;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}"
      ".close{flex:none;width:2.6rem;height:2.6rem;border:0;border-radius:50%;background:#ffffff22;color:#fff;"
      "font-size:1.7rem;line-height:1;padding:0}"
      "main{flex:1;width:100%;max-width:40rem;margin:0 auto;padding:1em}"
      "h2{font-size:.85em;color:#aab3d1;margin:1.2em 0 .4em;font-weight:normal;text-transform:uppercase;"
      "letter-spacing:.05em}"
      ".card{background:#222d52;border-radius:.7em;padding:.2em 1em}"
      ".card dl{margin:0}.card div.row{display:flex;justify-content:space-between;gap:1em;padding:.7em 0;"
      "border-bottom:1px solid #ffffff14}.card div.row:last-child{border-bottom:0}"
      ".provider{display:block;white-space:nowrap}dt{color:#aab3d1}dd{margin:0;text-align:right;font-weight:bold;"
      "overflow-wrap:anywhere}"
      ".primary,.secondary{display:block;width:100%;padding:.85em;border:0;border-radius:.6em;font-size:1.05em;"
      "font-weight:bold;text-align:center;text-decoration:none}"
      ".primary{background:#ffb703;color:#1a1a1a}.secondary{background:#ffffff22;color:#fff}"
      ".invite{text-align:center;margin:1.5em 0}.invite p{color:#cfd5ea}"
      ".week{text-align:center;color:#cfd5ea;margin:.2em 0 .8em}.week strong{color:#fff}"
      ".week .left{display:block;font-size:.85em;color:#ffb703}"
      "table{width:100%;border-collapse:separate;border-spacing:0 .35em}"
      "th{font-size:.8em;color:#aab3d1;font-weight:normal;padding:0 .8em;text-align:left;white-space:nowrap}"
      "th:last-child,td:last-child{text-align:right}"
      "td{background:#222d52;padding:.6em .8em}td:first-child{border-radius:.5em 0 0 .5em;width:4em}"
      "td:last-child{border-radius:0 .5em .5em 0;font-weight:bold;font-size:1.1em}"
      "td.name{overflow-wrap:anywhere}"
      ".medal{display:inline-block;min-width:1.9em;height:1.9em;line-height:1.9em;border-radius:50%;"
      "text-align:center;font-weight:bold;background:#ffffff1a}"
      ".r1 .medal{background:#f5c542;color:#3a2a00}.r2 .medal{background:#c9d1e0;color:#222}"
      ".r3 .medal{background:#d9904a;color:#2a1400}"
      "tr.me td{background:#ffb703;color:#1a1a1a}tr.me .medal{background:#1a1a1a22;color:#1a1a1a}"
      ".tag{font-size:.75em;background:#1a1a1a;color:#ffb703;border-radius:.6em;padding:.1em .5em;margin-left:.4em;"
      "vertical-align:middle}"
      ".gap td{background:none;text-align:center!important;color:#aab3d1;padding:0}"
      ".empty{text-align:center;color:#cfd5ea;margin:2em 0}"
      "body.notice{background:#fdfbf5;color:#1d2233;min-height:100vh;height:100vh}"
      "body.notice main{display:flex;flex-direction:column;overflow:auto;max-width:none;padding:1.2em 1.3em}"
      "body.notice main>*{width:100%;max-width:40rem;margin-left:auto;margin-right:auto}"
      ".kicker{margin:0 0 .5em}.badge{font-size:.8em;font-weight:bold;color:#8a5a00;background:#ffb70333;"
      "border-radius:1em;padding:.15em .8em}"
      "body.notice h1{margin-top:0;margin-bottom:.6em;font-size:1.45em;line-height:1.25}"
      "body.notice .text{white-space:pre-line;font-size:1.05em;overflow-wrap:anywhere;flex:1}"
      "body.notice .primary{margin-top:1em;flex:none}"
      "footer{display:flex;border-top:1px solid #d8d4c8;background:#fff}"
      "footer button{flex:1;border:0;background:none;padding:1em .5em;font-size:.95em;color:#1d2233}"
      "footer button+button{border-left:1px solid #d8d4c8;font-weight:bold}"
      ".problem{text-align:center;margin:3em 1em;color:#cfd5ea}"
      // Landscape views are short: a slimmer title bar, and my page's two cards side by side.
      "@media (orientation:landscape) and (max-height:480px){header{padding:.3em .6em .3em 1.1em}"
      ".close{width:2.2rem;height:2.2rem;font-size:1.4rem}h2{margin-top:.6em}}"
      "@media (orientation:landscape) and (min-width:560px){main.cards{display:grid;"
      "grid-template-columns:1fr 1fr;gap:0 1em;max-width:60rem;align-items:start}}";

// `page.body` goes in unescaped, so its builder must have escaped all text in it; language, title
// and kind are escaped here.
std::string Document(const PageShell::Page& page, const std::string& nonce)
{
    // The script and style literals are joined without line breaks. A `//` comment inside the
    // script text would therefore swallow everything after it, and neither text may contain its
    // own closing tag.
    return "<!DOCTYPE html><html lang=\"" + Html::Escape(page.lang)
        + "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
          "<title>"
        + Html::Escape(page.title) + "</title><style nonce=\"" + nonce + "\">" + kStyle
        + "</style></head><body class=\"" + Html::Escape(page.kind) + "\">" + page.body + "<script nonce=\"" + nonce
        + "\">" + kScript + "</script></body></html>";
}

} // namespace

// Replaces the response's status and content. `page.kind` becomes the body's class and so selects
// the styles that apply.
void PageShell::Send(Response& res, const Page& page, int status)
{
    // A new nonce for each response; the same value has to reach the header and the document, or
    // the browser drops both the style and the script.
    const std::string nonce = Crypto::RandomId(22);
    res.status = status;
    // Pages can hold a player's own data, such as the e-mail address, so no cache may keep them.
    res.SetHeader("Cache-Control", "no-store");
    res.SetHeader("X-Content-Type-Options", "nosniff");
    res.SetHeader("Referrer-Policy", "no-referrer");
    // With `default-src 'none'`, images, web fonts and fetches are blocked, so the fonts named in
    // the style can only come from the device. A nonce does not cover attributes: `style="..."` or
    // `onclick="..."` in a page body would have no effect, which is why buttons carry
    // `data-message` instead. Anything new a page loads needs its own directive here.
    res.SetHeader("Content-Security-Policy",
        "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" + nonce
            + "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    res.SetContent(Document(page, nonce), "text/html; charset=utf-8");
}

// `key` has to exist in PageText: an unknown one throws before the response is changed.
void PageShell::SendProblem(Response& res, const std::string& lang, const std::string& key, int status)
{
    // The reference stays valid because the texts live in static tables. The same text serves as
    // document title and as message.
    const std::string& title = PageText::Of(lang, key);
    Send(res,
        Page { lang, "problem", title,
            Header(lang, "") + "<main><p class=\"problem\" role=\"alert\">" + Html::Escape(title) + "</p></main>" },
        status);
}

// Takes the title as plain text and escapes it; a title escaped beforehand would show its
// entities. An over-long title is cut with an ellipsis by the style.
std::string PageShell::Header(const std::string& lang, const std::string& title)
{
    return "<header><h1>" + Html::Escape(title)
        + "</h1><button type=\"button\" id=\"close\" class=\"close\" "
          "data-message=\"close\" aria-label=\""
        + Html::Escape(PageText::Of(lang, "close")) + "\">&times;</button></header>";
}

// All four arguments are plain text, escaped here. An empty `id` leaves the attribute out, while
// an empty `cssClass` still writes an empty class. Without the game's message handler a click on
// the button does nothing.
std::string PageShell::MessageButton(
    const std::string& message, const std::string& cssClass, const std::string& label, const std::string& id)
{
    return "<button type=\"button\"" + (id.empty() ? std::string() : " id=\"" + Html::Escape(id) + "\"") + " class=\""
        + Html::Escape(cssClass) + "\" data-message=\"" + Html::Escape(message) + "\">" + Html::Escape(label)
        + "</button>";
}
