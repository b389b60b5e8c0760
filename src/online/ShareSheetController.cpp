/*
 * Offers the game's text or a picture of its screen to the platform's share sheet and tells the
 * player how that went. Both share calls only start a frame task, which waits for the end of the
 * frame before gathering its content. The picture goes from the engine's capture hook through an
 * RGB copy into a PNG file, whose path is handed to the sheet. Both paths end in the same report,
 * which also serves when a picture fails before the sheet opens.
 */
#include "online/ShareSheetController.h"

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/PngFile.h"
#include "platform/storage/AppFolders.h"
#include "platform/tasks/Scheduler.h"
#include "popups/TextConfigs.h"
#include "ui/Toast.h"

#include <cstdint>
#include <vector>

ShareSheetController* ShareSheetController::instance = nullptr;

ShareSheetController::ShareSheetController(GameObject& owner)
    : Component(owner)
{
}

ShareSheetController::~ShareSheetController()
{
    // Only the registered component clears the pointer, so destroying another one leaves the
    // shared instance reachable.
    if (instance == this)
        instance = nullptr;
}

ShareSheetController* ShareSheetController::Instance()
{
    // Created under the scene root on first use, and again on the next call after the registered
    // one was destroyed.
    if (!instance)
        instance
            = &Engine::Instance().SceneRoot().CreateChild("ShareSheetController").AddComponent<ShareSheetController>();
    return instance;
}

void ShareSheetController::ShareText() { Scheduler::Start(*this, TextShare()); }

void ShareSheetController::ShareImage() { Scheduler::Start(*this, TakeScreenshotAndShare()); }

// The name is fixed, so picture shares reuse one cache file instead of piling up.
std::filesystem::path ShareSheetController::ScreenshotPath() { return AppFolders::Cache() / "shared img.png"; }

void ShareSheetController::Report(const ShareSheet::Outcome& outcome)
{
    Log::Info("Share result: " + outcome.result + " / shareTarget: " + outcome.target);
    // Stays null for any other result, which is then logged without a toast.
    const std::string* note = nullptr;
    if (outcome.result == ShareSheet::kSaved)
        note = outcome.copied ? &TextConfigs::Share_Toast_SavedAndCopied() : &TextConfigs::Share_Toast_Saved();
    else if (outcome.result == ShareSheet::kCopied)
        note = &TextConfigs::Share_Toast_Copied();
    else if (outcome.result == ShareSheet::kFailed)
        note = &TextConfigs::Share_Toast_Failed();
    if (note)
        Toast::Show(*note);
}

FrameTask ShareSheetController::TextShare()
{
    co_await WaitEndOfFrame {};
    ShareSheet::Content content;
    content.subject = TextConfigs::Share_Subject();
    content.text = TextConfigs::Share_Text();
    content.link = FN::_Market_URL();
    ShareSheet::Open(content, Report);
}

FrameTask ShareSheetController::TakeScreenshotAndShare()
{
    // The picture is the game's screen: a note of the game's own (an earlier share's) is no part of it.
    Toast::Hide();
    // The frame is drawn completely first.
    co_await WaitEndOfFrame {};
    const auto& capture = Engine::Instance().hooks().captureScreen;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The order matters: an empty hook is not called, and both sizes are known positive before the
    // casts. Four bytes per pixel are required, so 1280 x 720 needs exactly 3,686,400; multiplying
    // as size_t keeps large sizes from overflowing int.
    if (!capture || !capture(width, height, rgba) || width <= 0 || height <= 0
        || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("ShareSheetController.TakeScreenshotAndShare() / the screen cannot be read; nothing is shared");
        Report({ ShareSheet::kFailed, "", {}, false });
        co_return;
    }
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    // Drops every fourth byte: pixel 1 is read from offset 4 and written at offset 3.
    for (std::size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3) {
        rgb[to] = rgba[from];
        rgb[to + 1] = rgba[from + 1];
        rgb[to + 2] = rgba[from + 2];
    }
    rgba = {};
    const std::filesystem::path file = ScreenshotPath();
    if (!PngFile::WriteRgb(file, width, height, rgb)) {
        Log::Error("ShareSheetController.TakeScreenshotAndShare() / cannot write " + file.string());
        Report({ ShareSheet::kFailed, "", {}, false });
        co_return;
    }
    ShareSheet::Content content;
    content.files.push_back(file);
    ShareSheet::Open(content, Report);
}
