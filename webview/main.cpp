// tumbleshot-webview: one web page in its own window, over the game's window, for the game.
//
//   tumbleshot-webview [--parent X11_WINDOW_ID] [--title TITLE] [--handler NAME]...
//
// Commands arrive on stdin and reports leave on stdout, one line each, as WebViewProtocol
// describes (src/platform/webview/WebViewProtocol.h; docs/webview.md):
//   load URL, load-bearer URL TOKEN, show, hide, geometry X Y WIDTH HEIGHT, back, can-go-back, clear-cache,
//   scrollbars 0|1, quit
//   -> ready, loaded URL, failed URL REASON, refused URL, can-go-back 0|1, message TEXT, escape,
//      closed
// Pages post with window.webkit.messageHandlers.tumbleshot.postMessage(text) (or through any
// name given with --handler). The helper ends on `quit`, when stdin closes, or when its window is
// closed (after `closed`).

#include "platform/webview/WebViewAddress.h"
#include "platform/webview/WebViewProtocol.h"

#include <fcntl.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kHandlerName = "tumbleshot";
// Longer messages are no message of ours: dropped, so a page cannot flood the game.
constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// Commands are short; a longer line is dropped.
constexpr std::size_t kMaxCommandBytes = 64 * 1024;
constexpr const char* kHiddenScrollbars = "::-webkit-scrollbar { display: none; } html { scrollbar-width: none; }";

struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    unsigned long parent = 0;
    int commands = -1;
    int reports = -1;
    std::string pending;
    // The rest of an overlong command line is still to come and to be dropped.
    bool skipping = false;
    // The load under way: the address last asked for, whether anything of it arrived, whether it
    // failed. Each load ends in one report, `loaded` or `failed`.
    std::string asked;
    bool committed = false;
    bool failed = false;
};

// Writes one report line, blocking until it is out. A write may take only part of the line, so the
// loop continues from `done`; on an error the rest is given up without a message.
void Report(Helper& helper, const std::vector<std::string>& fields)
{
    const std::string line = WebViewProtocol::Line(fields);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = write(helper.reports, line.data() + done, line.size() - done);
        if (wrote <= 0)
            return;
        done += std::size_t(wrote);
    }
}

void ReportCanGoBack(Helper& helper)
{
    Report(helper, { "can-go-back", webkit_web_view_can_go_back(helper.view) ? "1" : "0" });
}

// Makes our window transient for the game's, so the window manager keeps it above. It needs the
// realized GdkWindow, which is why main realizes the window before the first call; `show` repeats
// the call.
void KeepOverParent(Helper& helper)
{
    if (helper.parent == 0)
        return;
    GdkWindow* own = gtk_widget_get_window(helper.window);
    GdkDisplay* display = gdk_display_get_default();
    if (!own || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, helper.parent);
    if (!parent) {
        std::fprintf(stderr, "tumbleshot-webview: no window 0x%lx to stay over\n", helper.parent);
        return;
    }
    gdk_window_set_transient_for(own, parent);
    // Drops only our reference to the wrapper object; the game's X window itself is untouched.
    g_object_unref(parent);
}

// The token goes on this one request; the pages it leads to are loaded without it.
void LoadWithBearer(Helper& helper, const std::string& url, const std::string& token)
{
    WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    if (headers && !token.empty())
        soup_message_headers_replace(headers, "Authorization", ("Bearer " + token).c_str());
    webkit_web_view_load_request(helper.view, request);
    g_object_unref(request);
}

void Command(Helper& helper, const std::vector<std::string>& fields)
{
    const std::string& name = fields.front();
    if ((name == "load" && fields.size() == 2) || (name == "load-bearer" && fields.size() == 3)) {
        if (!WebViewAddress::Allowed(fields[1]))
            Report(helper, { "refused", fields[1] });
        else if (name == "load")
            helper.asked = fields[1], webkit_web_view_load_uri(helper.view, fields[1].c_str());
        else
            helper.asked = fields[1], LoadWithBearer(helper, fields[1], fields[2]);
    } else if (name == "show") {
        gtk_widget_show_all(helper.window);
        KeepOverParent(helper);
        gtk_window_present(GTK_WINDOW(helper.window));
    } else if (name == "hide") {
        gtk_widget_hide(helper.window);
    } else if (name == "geometry" && fields.size() == 5) {
        const int x = std::atoi(fields[1].c_str());
        const int y = std::atoi(fields[2].c_str());
        const int width = std::atoi(fields[3].c_str());
        const int height = std::atoi(fields[4].c_str());
        if (width > 0 && height > 0) {
            gtk_window_move(GTK_WINDOW(helper.window), x, y);
            gtk_window_resize(GTK_WINDOW(helper.window), width, height);
        }
    } else if (name == "back") {
        if (webkit_web_view_can_go_back(helper.view))
            webkit_web_view_go_back(helper.view);
    } else if (name == "can-go-back") {
        ReportCanGoBack(helper);
    } else if (name == "clear-cache") {
        WebKitWebsiteDataManager* data
            = webkit_web_context_get_website_data_manager(webkit_web_view_get_context(helper.view));
        webkit_website_data_manager_clear(data,
            WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), 0, nullptr,
            nullptr, nullptr);
    } else if (name == "scrollbars" && fields.size() == 2) {
        webkit_user_content_manager_remove_all_style_sheets(helper.content);
        if (fields[1] == "0")
            webkit_user_content_manager_add_style_sheet(helper.content,
                webkit_user_style_sheet_new(kHiddenScrollbars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    } else if (name == "quit") {
        gtk_main_quit();
    } else {
        std::fprintf(stderr, "tumbleshot-webview: ignored the command %s\n", WebViewProtocol::Escape(name).c_str());
    }
}

// Called by the main loop when the command descriptor is readable or closed. It does one read per
// call; bytes left over wake it again. TRUE keeps the watch, FALSE removes it.
gboolean OnCommands(GIOChannel*, GIOCondition, gpointer data)
{
    Helper& helper = *static_cast<Helper*>(data);
    char buffer[4096];
    const ssize_t got = read(helper.commands, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
        return TRUE;
    // Zero bytes means the other end has closed stdin; that ends the helper just as a read error
    // does.
    if (got <= 0) {
        gtk_main_quit();
        return FALSE;
    }
    helper.pending.append(buffer, std::size_t(got));
    std::size_t newline;
    // One read can hold several commands or part of one. With "show\nhi" then "de\n", `show` runs
    // after the first read and `hide` after the second.
    while ((newline = helper.pending.find('\n')) != std::string::npos) {
        const std::string line = helper.pending.substr(0, newline);
        helper.pending.erase(0, newline + 1);
        // This newline ends the overlong line, so the text before it is its tail and not a
        // command. Normal reading resumes with the next line.
        if (helper.skipping) {
            helper.skipping = false;
            continue;
        }
        const auto fields = WebViewProtocol::Fields(line);
        if (fields && !fields->empty() && !fields->front().empty())
            Command(helper, *fields);
        else
            std::fprintf(stderr, "tumbleshot-webview: ignored a badly escaped line\n");
    }
    // Complete lines are already taken out, so only an unfinished line is measured. At 65537 bytes
    // it is discarded, and `skipping` makes the loop above drop the remainder.
    if (helper.pending.size() > kMaxCommandBytes) {
        std::fprintf(stderr, "tumbleshot-webview: dropped a command line over %zu bytes\n", kMaxCommandBytes);
        helper.pending.clear();
        helper.skipping = true;
    }
    return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    Helper& helper = *static_cast<Helper*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        helper.committed = false;
        helper.failed = false;
        return;
    }
    if (event == WEBKIT_LOAD_COMMITTED)
        helper.committed = true;
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    // A failed load also finishes; its one report was `failed`.
    if (helper.failed)
        return;
    // WebKit stops some loads without a failure: a port it never uses ends on an empty page.
    const char* uri = webkit_web_view_get_uri(view);
    const bool blank = uri && std::strcmp(uri, "about:blank") == 0 && helper.asked != "about:blank";
    if (!helper.committed || blank) {
        Report(helper, { "failed", helper.asked, "the address was not loaded" });
        return;
    }
    Report(helper, { "loaded", uri ? uri : "" });
    ReportCanGoBack(helper);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    Helper& helper = *static_cast<Helper*>(data);
    helper.failed = true;
    Report(helper, { "failed", uri ? uri : helper.asked, error ? error->message : "" });
    // TRUE: no error page of WebKit's, whose load would be reported as a page of ours.
    return TRUE;
}

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // Any posted value is turned into a string, so a page posting the number 5 sends "5". The
    // string is newly allocated and ours to free.
    gchar* text = jsc_value_to_string(value);
    // The length counts UTF-8 bytes, not characters: 65536 still pass, 65537 do not.
    if (text && std::strlen(text) > kMaxMessageBytes)
        std::fprintf(stderr, "tumbleshot-webview: dropped a message of %zu bytes\n", std::strlen(text));
    else
        Report(*static_cast<Helper*>(data), { "message", text ? text : "" });
    g_free(text);
}

// Runs before the window hands the key to the focused widget, so returning TRUE keeps Escape from
// the page. The window stays open; the helper only reports the key.
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    if (event->keyval != GDK_KEY_Escape)
        return FALSE;
    Report(*static_cast<Helper*>(data), { "escape" });
    return TRUE;
}

// Reports before leaving the main loop. TRUE stops GTK from destroying the window itself; it goes
// when the process ends.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    Report(*static_cast<Helper*>(data), { "closed" });
    gtk_main_quit();
    return TRUE;
}

// Keeps the protocol's descriptors to ourselves: the web processes WebKit starts inherit 0 and 1,
// and must not hold the game's socket open after we are gone.
bool TakeStandardStreams(Helper& helper)
{
    // The 3 asks for a descriptor numbered 3 or higher, keeping the copies clear of the standard
    // streams replaced below. Close-on-exec keeps them out of child processes.
    helper.commands = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    helper.reports = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (helper.commands < 0 || helper.reports < 0 || nothing < 0)
        return false;
    // dup2 does not copy the close-on-exec flag, so children do inherit these replacements. Stdout
    // now leads to stderr, so stray prints from libraries cannot mix with the reports.
    dup2(nothing, STDIN_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    close(nothing);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Helper helper;
    std::string title = "Tumbleshot";
    std::vector<std::string> handlers = { kHandlerName };
    // Flags come in pairs with their values. A last flag without a value is ignored, and an
    // unknown flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // Base 0 accepts both decimal and 0x-prefixed ids. Text that is no number gives 0, which
        // means no parent.
        if (flag == "--parent")
            helper.parent = std::strtoul(argv[i + 1], nullptr, 0);
        else if (flag == "--title")
            title = argv[i + 1];
        else if (flag == "--handler")
            handlers.emplace_back(argv[i + 1]);
    }
    // Comes before GTK and WebKit start, so no process of theirs can inherit the original streams.
    if (!TakeStandardStreams(helper)) {
        std::fprintf(stderr, "tumbleshot-webview: cannot take stdin and stdout\n");
        return 1;
    }
    // With the signal ignored, writing to a reader that has gone fails in Report instead of
    // killing the helper.
    signal(SIGPIPE, SIG_IGN);
    // Must precede gtk_init_check, which picks the backend. The parent is an X11 window id, so
    // another backend could not use it.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "tumbleshot-webview: no X display\n");
        return 1;
    }

    helper.content = webkit_user_content_manager_new();
    for (const std::string& handler : handlers) {
        webkit_user_content_manager_register_script_message_handler(helper.content, handler.c_str());
        // Every handler name leads to the same OnMessage, so the report does not tell which name
        // the page used.
        g_signal_connect(
            helper.content, ("script-message-received::" + handler).c_str(), G_CALLBACK(OnMessage), &helper);
    }
    helper.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(helper.content));
    WebKitSettings* settings = webkit_web_view_get_settings(helper.view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    g_signal_connect(helper.view, "load-changed", G_CALLBACK(OnLoadChanged), &helper);
    g_signal_connect(helper.view, "load-failed", G_CALLBACK(OnLoadFailed), &helper);

    helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(helper.window), title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(helper.window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 540, 960);
    gtk_container_add(GTK_CONTAINER(helper.window), GTK_WIDGET(helper.view));
    g_signal_connect(helper.window, "key-press-event", G_CALLBACK(OnKey), &helper);
    g_signal_connect(helper.window, "delete-event", G_CALLBACK(OnDelete), &helper);
    // Creates the X window without showing it, so the parent link can be set before the first
    // `show`.
    gtk_widget_realize(helper.window);
    KeepOverParent(helper);

    GIOChannel* channel = g_io_channel_unix_new(helper.commands);
    g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnCommands, &helper);
    // The watch holds its own reference to the channel, so ours can go at once. Releasing the
    // channel does not close the descriptor.
    g_io_channel_unref(channel);

    // Sent once the window, view and command watch are all set up, just before the loop begins to
    // serve commands.
    Report(helper, { "ready" });
    gtk_main();
    return 0;
}
