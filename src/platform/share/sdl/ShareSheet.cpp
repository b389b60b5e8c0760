/*
 * Shares a picture or a text on a desktop without a share sheet, and reports the outcome through a
 * callback. Open() hands the content to the presenter if one is set; otherwise a first file goes
 * to SharePicture(), and content without files goes to ShareText(). Keeping a picture and copying
 * it are separate attempts, so one may succeed when the other fails. Failures are logged and show
 * up in the Outcome.
 */
#include "platform/share/ShareSheet.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/share/Clipboard.h"
#include "platform/share/PicturesFolder.h"
#include "platform/share/SavedPicture.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <SDL2/SDL.h>

namespace {

ShareSheet::Presenter& CurrentPresenter()
{
    // An empty function means that the desktop route in Open() is used.
    static ShareSheet::Presenter presenter;
    return presenter;
}

// The clipboard is the window's: a headless run has none to give.
bool ClipboardAvailable()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    Log::Info("ShareSheet / no window: the clipboard is left alone");
    return false;
}

bool CopyToClipboard(const std::filesystem::path& file, const std::string& type)
{
    std::string error;
    if (Clipboard::CopyFile(file, type, error))
        return true;
    Log::Warning("ShareSheet / nothing was put on the clipboard: " + error);
    return false;
}

std::filesystem::path KeepInPictures(const std::filesystem::path& picture)
{
    const std::filesystem::path& folder = PicturesFolder::Path();
    // Preset for the case where the folder is empty and Store() is not called to give a reason.
    std::string error = "no pictures folder is known";
    if (!folder.empty()) {
        // Taken once, so that the stem and its local offset belong to the same moment.
        const auto now = Clock::UtcNow();
        if (auto kept = SavedPicture::Store(folder, SavedPicture::Stem(now, Clock::LocalOffset(now)), picture, error))
            return *kept;
    }
    Log::Warning("ShareSheet / the picture was not kept in the pictures folder: " + error);
    return {};
}

ShareSheet::Outcome SharePicture(const std::filesystem::path& picture)
{
    ShareSheet::Outcome outcome;
    outcome.picture = KeepInPictures(picture);
    // The clipboard gets the original picture, not the kept copy, so copying works even when
    // keeping failed.
    outcome.copied = ClipboardAvailable() && CopyToClipboard(picture, "image/png");
    // Keeping outranks copying: a picture that was both kept and copied is reported as "Saved",
    // with `copied` telling the rest.
    outcome.result = !outcome.picture.empty() ? ShareSheet::kSaved
        : outcome.copied                      ? ShareSheet::kCopied
                                              : ShareSheet::kFailed;
    outcome.target = outcome.picture.string();
    // With both done the target reads "/home/player/Pictures/NAME.png, clipboard"; with the copy
    // alone it is just "clipboard".
    if (outcome.copied)
        outcome.target += (outcome.target.empty() ? "" : ", ") + std::string(ShareSheet::kClipboard);
    return outcome;
}

ShareSheet::Outcome ShareText(const ShareSheet::Content& content)
{
    ShareSheet::Outcome outcome { ShareSheet::kFailed, "", {}, false };
    // Clipboard::CopyFile() takes a file, so the text has to be written to one first.
    const std::filesystem::path file = AppFolders::Cache() / "shared text.txt";
    // The order matters: without a window no file is written, and a failed write does not put an
    // older text on the clipboard.
    outcome.copied = ClipboardAvailable() && AtomicFile::Write(file, ShareSheet::ClipboardText(content))
        && CopyToClipboard(file, "");
    if (outcome.copied) {
        outcome.result = ShareSheet::kCopied;
        outcome.target = ShareSheet::kClipboard;
    }
    return outcome;
}

} // namespace

void ShareSheet::Open(const Content& content, const Done& done)
{
    const Done report = done ? done : Done([](const Outcome&) {});
    if (CurrentPresenter())
        CurrentPresenter()(content, report);
    else
        report(content.files.empty() ? ShareText(content) : SharePicture(content.files.front()));
}

void ShareSheet::SetPresenter(Presenter presenter) { CurrentPresenter() = std::move(presenter); }

std::string ShareSheet::ClipboardText(const Content& content)
{
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (part.empty())
            return;
        // The break goes before a part, not after it, so an empty subject with text "Hi" and link
        // "L" gives two lines and no blank one.
        if (!text.empty())
            text += '\n';
        text += part;
    };
    add(content.subject);
    add(content.text);
    add(content.link);
    return text;
}
