/*
 * Drives a GameSession from text lines. Run pulls lines through ReadLine and hands each to
 * Execute, which drops the part after '#', takes the first word as the command and passes the
 * remaining words, or the raw rest of the line, to that command's handler. A handler returns true
 * to go on and false to stop the run; Fail also sets the exit code to 1, so a stop without it ends
 * with the code unchanged. The touch, mouse and key commands only queue input and run no frame
 * here, so a script needs `frames` or `until` after them.
 */
#include "ScriptRunner.h"

#include "BrowserStandIn.h"
#include "GameSession.h"
#include "online/CloudController.h"
#include "online/WebViewController.h"
#include "platform/device/Device.h"
#include "platform/webview/StandInWebView.h"
#include "popups/PopUpController_Imp.h"
#include "popups/PopUp_Login.h"

#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The whole word must be a number: for "12px" the parse ends before the last character, so the
// result is false although `value` already holds 12. The finite test is needed because from_chars
// also accepts "inf" and "nan".
bool ToFloat(const std::string& text, float& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

// A number too big for a long, a leading '+' and trailing characters are all refused. Negative
// numbers pass, so callers check the sign themselves.
bool ToLong(const std::string& text, long& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

ScriptRunner::ScriptRunner(GameSession& session, std::ostream& out, std::ostream& err)
    : _session(session)
    , _out(out)
    , _err(err)
{
}

int ScriptRunner::Run(std::istream& in)
{
    for (std::string line; ReadLine(in, line);)
        if (!Execute(line))
            return _exitCode;
    return _exitCode;
}

bool ScriptRunner::ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    // Reading byte by byte lets the limit apply while the line is still arriving, so an endless
    // line can't fill the memory.
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n')
            return true;
        // The test comes before the append: a line of exactly 65536 bytes passes, and one more
        // byte that is not a newline fails. Execute has not counted this line yet, hence the + 1
        // in the message.
        if (line.size() == kMaxLineBytes) {
            _err << "script line " << _lineNumber + 1 << ": longer than " << kMaxLineBytes / 1024 << " KiB"
                 << std::endl;
            _exitCode = 2;
            return false;
        }
        line += static_cast<char>(c);
    }
    // A last line without a newline still runs. An empty line in the middle has returned true
    // above, so only a real end of input gives false here.
    return !line.empty();
}

bool ScriptRunner::Fail(const std::string& message)
{
    _err << "script line " << _lineNumber << ": " << message << std::endl;
    _exitCode = 1;
    return false;
}

bool ScriptRunner::Execute(const std::string& rawLine)
{
    // Counted before any parsing, so blank and comment lines count too and messages give the
    // line's place in the script.
    ++_lineNumber;
    // Without a '#', find gives npos and substr keeps the whole line. The cut has no quoting, so
    // `page message a#b` delivers only "a".
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string command;
    if (!(in >> command))
        return true;
    // `rest` keeps the space after the command. Page needs the spacing inside its text, and the
    // timeout message of Until relies on that leading space.
    std::string rest;
    std::getline(in, rest);
    const std::vector<std::string> args = Words(rest);

    if (command == "frames") {
        long n = 0;
        if (args.size() != 1 || !ToLong(args[0], n) || n < 0)
            return Fail("frames wants a count");
        return Frames(n);
    }
    if (command == "until")
        return Until(rest);
    if (command == "touch")
        return Touch(rest, false);
    if (command == "mouse")
        return Touch(rest, true);
    if (command == "shoot")
        return Shoot(rest);
    if (command == "click")
        return Click(rest);
    if (command == "key") {
        if (args.size() != 1 || args[0] != "back")
            return Fail("key knows only: key back");
        _session.QueueBackKey();
        return true;
    }
    if (command == "dump") {
        _out << _session.Dump().dump() << std::endl;
        return true;
    }
    if (command == "screenshot") {
        if (args.size() != 1)
            return Fail("screenshot wants a file name");
        std::string error;
        if (!_session.Screenshot(args[0], error))
            return Fail("screenshot failed: " + error);
        return true;
    }
    if (command == "signin")
        return SignIn(args);
    if (command == "signout") {
        if (!args.empty())
            return Fail("signout takes nothing");
        return SignOut();
    }
    if (command == "notification")
        return Notification(args);
    if (command == "page")
        return Page(rest);
    if (command == "crash")
        _session.Crash();
    // Leaves _exitCode alone; under Run it is still 0 here, since a failure would have ended the
    // run earlier.
    if (command == "quit")
        return false;
    return Fail("unknown command: " + command);
}

// A game that quits midway ends the script without a failure, and the lines after it are not run.
bool ScriptRunner::Frames(long count)
{
    for (long i = 0; i < count; ++i) {
        _session.RunFrame();
        if (_session.QuitRequested())
            return false;
    }
    return true;
}

bool ScriptRunner::Until(const std::string& rest)
{
    std::vector<std::string> words = Words(rest);
    long maxFrames = 3600;
    // The limit is cut off first so that only conditions and "or" remain: `score=5 or turn=3 max
    // 100` goes from five words to three.
    if (words.size() >= 2 && words[words.size() - 2] == "max") {
        if (!ToLong(words.back(), maxFrames) || maxFrames < 0)
            return Fail("until: max wants a frame count");
        words.resize(words.size() - 2);
    }
    std::vector<std::pair<std::string, std::string>> conditions;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Conditions stand at even positions and "or" at odd ones, so a well-formed list has an
        // odd number of words.
        if (i % 2 == 1) {
            if (words[i] != "or")
                return Fail("until: conditions are joined by 'or'");
            continue;
        }
        // Splits at the first '=', so the value may hold more of them or be empty, but the key may
        // not be empty. A value with spaces can't be written, as the line is split into words.
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return Fail("until wants KEY=VALUE, got " + words[i]);
        conditions.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
    // An even count means a dangling "or", as in `score=5 or`.
    if (conditions.empty() || words.size() % 2 == 0)
        return Fail("until wants KEY=VALUE [or KEY=VALUE ...] [max N]");

    // The state is looked at before the first frame, so a condition that already holds costs no
    // frame and `max 0` checks exactly once. In general N frames allow N + 1 looks.
    for (long frame = 0;; ++frame) {
        const auto state = _session.Look();
        // Conditions are tried left to right and the first match wins. An unknown key fails the
        // script unless an earlier condition has matched in the same look.
        for (const auto& [key, expected] : conditions) {
            const auto found = state.find(key);
            if (found == state.end())
                return Fail("until: no state field named " + key);
            // Strings compare without their JSON quotes; other values compare as compact JSON
            // text, such as true, null, 12 or [1,2].
            const std::string actual = found->is_string() ? found->get<std::string>() : found->dump();
            if (actual == expected)
                return true;
        }
        if (frame >= maxFrames)
            return Fail("until:" + rest + " not reached after " + std::to_string(maxFrames) + " frames");
        _session.RunFrame();
        // The conditions are not looked at again after a quit, and the script stops without a
        // failure.
        if (_session.QuitRequested())
            return false;
    }
}

bool ScriptRunner::Touch(const std::string& rest, bool mouse)
{
    const std::vector<std::string> args = Words(rest);
    const char* what = mouse ? "mouse" : "touch";
    // Three words suit both devices; the five-word form with "finger" is for touch alone. Without
    // it the finger is 0.
    if (args.size() != 3 && !(args.size() == 5 && !mouse && args[3] == "finger"))
        return Fail(std::string(what) + " wants down|move|up X Y" + (mouse ? "" : " [finger F]"));
    GameSession::Phase phase;
    if (args[0] == "down")
        phase = GameSession::Phase::Down;
    else if (args[0] == "move")
        phase = GameSession::Phase::Move;
    else if (args[0] == "up")
        phase = GameSession::Phase::Up;
    else
        return Fail(std::string(what) + ": the phase is down, move or up");
    float x = 0, y = 0;
    long finger = 0;
    if (!ToFloat(args[1], x) || !ToFloat(args[2], y))
        return Fail(std::string(what) + ": X and Y are numbers of screen pixels");
    // The range 0 to 64 also makes the later cast from long to int lossless.
    if (args.size() == 5 && (!ToLong(args[4], finger) || finger < 0 || finger > 64))
        return Fail("touch: finger wants a small number");
    if (mouse)
        _session.QueueMouse(phase, x, y);
    else
        _session.QueueTouch(phase, x, y, static_cast<int>(finger));
    return true;
}

bool ScriptRunner::Shoot(const std::string& rest)
{
    const std::vector<std::string> args = Words(rest);
    float angle = 0;
    if (args.size() != 1 || !ToFloat(args[0], angle))
        return Fail("shoot wants an angle in degrees");
    std::string error;
    if (!_session.Shoot(angle, error))
        return Fail("shoot: " + error);
    return true;
}

bool ScriptRunner::Click(const std::string& rest)
{
    const std::vector<std::string> args = Words(rest);
    if (args.size() != 1)
        return Fail("click wants a button name");
    std::string error;
    if (!_session.Click(args[0], error))
        return Fail("click: " + error);
    return true;
}

namespace {

// Gives null both when there is no popup controller and when its login entry is not a PopUp_Login;
// dynamic_cast passes a null pointer through.
PopUp_Login* LoginPopUp()
{
    return PopUpController_Imp::_instance ? dynamic_cast<PopUp_Login*>(PopUpController_Imp::_instance->_login)
                                          : nullptr;
}

} // namespace

// Presses the popup's sign-in button (whether or not the popup is open) and plays the browser.
// A sign-in the game does not start (an alert instead) is no failure of the script.
bool ScriptRunner::SignIn(const std::vector<std::string>& args)
{
    if (args.size() != 3 || (args[1] != "google" && args[1] != "apple"))
        return Fail("signin wants NAME google|apple PASSWORD");
    PopUp_Login* login = LoginPopUp();
    if (!login)
        return Fail("signin: the game has no sign-in popup");
    // The runner is the browser: nothing else is started.
    Device::SetURLOpener("true");
    if (args[1] == "google")
        login->GoogleLogin();
    else
        login->AppleLogin();
    Device::SetURLOpener("");
    // The button calls report nothing here, so the pending address is what tells whether a sign-in
    // began.
    const std::string url = CloudController::PendingSignInUrl();
    if (url.empty()) {
        _err << "signin: the game opened no sign-in page" << std::endl;
        return true;
    }
    std::string error;
    if (!BrowserStandIn::SignIn(_session, url, args[0], args[2], "signin", error))
        return Fail("signin: " + error);
    // The browser's part is over, but the game may need more frames to finish signing in. Reaching
    // the frame limit is not a failure, so a script that depends on the result should check it,
    // for example with `until login=true`.
    for (long frame = 0; frame < BrowserStandIn::kMaxFrames && CloudController::IsSigningIn(); ++frame)
        _session.RunFrame();
    return true;
}

// The sign-in popup's logout button.
bool ScriptRunner::SignOut()
{
    PopUp_Login* login = LoginPopUp();
    if (!login)
        return Fail("signout: the game has no sign-in popup");
    login->Logout();
    return true;
}

bool ScriptRunner::Notification(const std::vector<std::string>& args)
{
    if (args.size() != 1 || args[0] != "open")
        return Fail("notification knows only: notification open");
    // Having nothing to open is only reported; the script goes on.
    if (!CloudController::OpenLatestNotification())
        _err << "notification: no notification to open" << std::endl;
    return true;
}

// `page message [ranking|notice] TEXT`: TEXT is the rest of the line, spaces included.
bool ScriptRunner::Page(const std::string& rest)
{
    std::istringstream in(rest);
    std::string verb;
    std::string first;
    if (!(in >> verb) || verb != "message" || !(in >> first))
        return Fail("page wants: page message [ranking|notice] TEXT");
    WebViewController* web = WebViewController::instance;
    // The top page must be open even when the line names another view; the named view is checked
    // again further down.
    if (!web || !web->OpenView(web->TopView()))
        return Fail("page message: no page is open");
    WebViewController::View view = web->TopView();
    std::string text;
    // A first word that names a view is never part of the text. To send text starting with
    // "notice", the view must be named as well: `page message notice notice board` delivers
    // "notice board".
    if (first == "ranking" || first == "notice") {
        view = first == "ranking" ? WebViewController::View::Ranking : WebViewController::View::Notice;
        in >> std::ws;
        std::getline(in, text);
    } else {
        // The remainder still begins with its own spaces, so joining restores the text: for `page
        // message a  b` it is "a" plus "  b".
        std::getline(in, text);
        text = first + text;
    }
    WebView* page = web->OpenView(view);
    if (!page)
        return Fail("page message: the " + first + " page is not open");
    // The stand-in hands it over at its next poll, as a page's script would.
    if (auto* standIn = dynamic_cast<StandInWebView*>(page))
        standIn->DeliverMessage(text);
    else
        web->CallbackMessage(view, text);
    return true;
}
