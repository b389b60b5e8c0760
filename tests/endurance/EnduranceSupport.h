#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A temporary folder that is removed with its owner.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

class GameStatus;

// Writes the files a player's earlier run leaves in `dir`: tutorial cleared, one revive left and,
// unless null, `saved` as the running game.
void PrepareDataDir(const std::filesystem::path& dir, const std::shared_ptr<GameStatus>& saved);

// A whole number from the environment, or `fallback` when unset or not a number.
long EnvironmentNumber(const char* name, long fallback);
