/*
 * Gives a test a directory of its own for the life of one object: construction picks a random name
 * and creates it, destruction deletes the tree.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        _path = std::filesystem::temp_directory_path()
            / ("tumbleshot-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder()
    {
        // With an error_code, a failed removal is reported there instead of thrown out of a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};
