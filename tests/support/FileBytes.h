#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file as it is on disk; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
