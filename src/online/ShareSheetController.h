#pragma once

#include "platform/scene/Component.h"
#include "platform/share/ShareSheet.h"
#include "platform/tasks/FrameTask.h"

#include <filesystem>

// Hands the invitation text and game-over screenshots to the system's share sheet, and says in a
// short note where they went.
class ShareSheetController : public Component {
public:
    explicit ShareSheetController(GameObject& owner);
    ~ShareSheetController() override;

    static ShareSheetController* instance;
    // The controller, made on a new scene object the first time it is asked for.
    static ShareSheetController* Instance();

    void ShareText();
    void ShareImage();

    // Where the screenshot goes, replaced by every share.
    static std::filesystem::path ScreenshotPath();

private:
    FrameTask TextShare();
    FrameTask TakeScreenshotAndShare();
    static void Report(const ShareSheet::Outcome& outcome);
};
