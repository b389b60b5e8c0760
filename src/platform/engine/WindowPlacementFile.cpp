/*
 * Keeps a window placement as one line of text and reads it back, turning down a line that does
 * not hold five usable numbers. Both directions go through AtomicFile, and Load must read the
 * fields in the order in which Save writes them.
 */
#include "platform/engine/WindowPlacementFile.h"

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

#include <sstream>
#include <string>

namespace {
constexpr std::size_t kMaxBytes = 256;
constexpr int kMaxPixels = 65536;
} // namespace

std::optional<SdlWindowBackend::Placement> WindowPlacementFile::Load(const std::filesystem::path& file)
{
    std::error_code error;
    // This overload reports through `error` instead of throwing, so a path that cannot be examined
    // counts as missing and logs nothing.
    if (!std::filesystem::exists(file, error))
        return std::nullopt;
    const auto bytes = AtomicFile::Read(file, kMaxBytes);
    SdlWindowBackend::Placement placement;
    int fullscreen = -1;
    if (bytes) {
        std::istringstream line(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        line >> placement.x >> placement.y >> placement.width >> placement.height >> fullscreen;
        // The stream tests true only if all five numbers were read. "-40 30 1280 720 1" passes;
        // "10 20 0 720 0" fails on its width. X and Y have no bounds here.
        if (line && placement.width > 0 && placement.height > 0 && placement.width <= kMaxPixels
            && placement.height <= kMaxPixels && (fullscreen == 0 || fullscreen == 1)) {
            placement.fullscreen = fullscreen == 1;
            return placement;
        }
    }
    Log::Warning(
        "WindowPlacementFile.Load() / " + file.string() + " cannot be read; the window opens at its default place");
    return std::nullopt;
}

bool WindowPlacementFile::Save(const std::filesystem::path& file, const SdlWindowBackend::Placement& placement)
{
    const std::string line = std::to_string(placement.x) + " " + std::to_string(placement.y) + " "
        + std::to_string(placement.width) + " " + std::to_string(placement.height) + " "
        + (placement.fullscreen ? "1" : "0") + "\n";
    return AtomicFile::Write(file, line);
}
