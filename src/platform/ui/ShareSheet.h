#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The system's share sheet. A Linux desktop has none, so sharing puts what would be shared on the
// clipboard (the subject, text and link, or the files' paths) and reports "Copied" to
// "Clipboard"; without a display it reports "Unavailable".
class ShareSheet {
public:
    struct Content {
        std::string subject;
        std::string text;
        std::string link;
        std::vector<std::filesystem::path> files;
    };
    using Done = std::function<void(const std::string& result, const std::string& target)>;
    using Presenter = std::function<void(const Content& content, const Done& done)>;

    // `done` is called once, possibly before Open returns.
    static void Open(const Content& content, const Done& done);

    // Replaces the clipboard with another sheet (tests record what was shared); empty restores it.
    static void SetPresenter(Presenter presenter);

    // What the clipboard sheet copies: the non-empty parts of the content, one per line.
    static std::string ClipboardText(const Content& content);
};
