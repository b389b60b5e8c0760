#pragma once

#include "platform/render/sdl/SdlWindowBackend.h"

#include <filesystem>
#include <optional>

// The window's place, size and fullscreen state between runs: one line "X Y WIDTH HEIGHT FULLSCREEN".
class WindowPlacementFile {
public:
    // Nothing when the file is missing; nothing and one log line when it cannot be read.
    static std::optional<SdlWindowBackend::Placement> Load(const std::filesystem::path& file);
    static bool Save(const std::filesystem::path& file, const SdlWindowBackend::Placement& placement);
};
