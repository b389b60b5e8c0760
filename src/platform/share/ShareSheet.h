#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The system's share sheet. A Linux desktop has none, so a picture is kept in the player's
// pictures folder and put on the clipboard as image/png, and a text (the subject, text and link,
// one a line) goes on the clipboard. Without a window the clipboard is left alone.
class ShareSheet {
public:
    struct Content {
        std::string subject;
        std::string text;
        std::string link;
        std::vector<std::filesystem::path> files;
    };
    struct Outcome {
        // kSaved, kCopied or kFailed (or another sheet's own word).
        std::string result;
        // Where it went: the kept picture's path and/or "clipboard", joined by ", ".
        std::string target;
        // The kept copy of the picture; empty when none was kept.
        std::filesystem::path picture;
        bool copied = false;
    };
    using Done = std::function<void(const Outcome& outcome)>;
    using Presenter = std::function<void(const Content& content, const Done& done)>;

    // The picture was kept (and perhaps copied too); only copied; neither.
    static constexpr const char* kSaved = "Saved";
    static constexpr const char* kCopied = "Copied";
    static constexpr const char* kFailed = "Failed";
    static constexpr const char* kClipboard = "clipboard";

    // Shares the first PNG of `files`, or the text when there is none. `done` is called once,
    // before Open returns.
    static void Open(const Content& content, const Done& done);

    // Replaces the desktop sheet with another (tests record what was shared); empty restores it.
    static void SetPresenter(Presenter presenter);

    // What the clipboard gets for a text: the non-empty parts of the content, one per line.
    static std::string ClipboardText(const Content& content);
};
