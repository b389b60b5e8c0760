/*
 * Shares content through an installed presenter, or else copies it to the clipboard as text. On
 * the clipboard path, `done` is called once, before Open() returns, with the outcome.
 */
#include "platform/ui/ShareSheet.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>

namespace {
ShareSheet::Presenter& CurrentPresenter()
{
    // A function-local static is built on first use, so a presenter can be set even during static
    // initialisation.
    static ShareSheet::Presenter presenter;
    return presenter;
}

void CopyToClipboard(const ShareSheet::Content& content, const ShareSheet::Done& done)
{
    // The clipboard belongs to the window's video subsystem; headless runs have none.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        done("Unavailable", "");
        return;
    }
    if (SDL_SetClipboardText(ShareSheet::ClipboardText(content).c_str()) != 0) {
        Log::Warning(std::string("ShareSheet / the clipboard refused the text: ") + SDL_GetError());
        done("Failed", "Clipboard");
        return;
    }
    done("Copied", "Clipboard");
}
} // namespace

void ShareSheet::Open(const Content& content, const Done& done)
{
    // An empty callback is replaced by one that does nothing, so the paths below can call it
    // unchecked.
    const Done report = done ? done : Done([](const std::string&, const std::string&) {});
    if (CurrentPresenter())
        CurrentPresenter()(content, report);
    else
        CopyToClipboard(content, report);
}

void ShareSheet::SetPresenter(Presenter presenter) { CurrentPresenter() = std::move(presenter); }

std::string ShareSheet::ClipboardText(const Content& content)
{
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (part.empty())
            return;
        // The newline goes before a part, not after it, so empty parts leave no blank lines and
        // the text has no trailing one.
        if (!text.empty())
            text += '\n';
        text += part;
    };
    add(content.subject);
    add(content.text);
    add(content.link);
    for (const std::filesystem::path& file : content.files)
        add(file.string());
    return text;
}
