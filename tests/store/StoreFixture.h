/*
 * Gives the store tests a save folder of their own and collects log lines for counting. Save path,
 * log sink and save writer are shared by the whole process, so the destructor puts the writer and
 * the log back to their normal state.
 */
#pragma once

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/TempFolder.h"
#include "store/UserData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The save folder points at a fresh temporary folder; log lines are captured.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture()
    {
        FN::_SaveDataPath_Internal(_folder.Path().string() + "/");
        Log::SetEcho(false);
        // The sink writes to a member through this, so the destructor must remove it before _lines
        // is destroyed.
        Log::SetSink([this](Log::Level, std::string_view line) { _lines.emplace_back(line); });
    }
    ~StoreFixture() override
    {
        SaveWriter::Instance().SetMode(SaveWriter::Mode::Immediate);
        SaveWriter::Instance().SetWriteSeam(nullptr);
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    std::filesystem::path File(const std::string& name) const { return _folder.Path() / name; }
    // A failed ASSERT here ends this helper and marks the test as failed, but the calling test
    // runs on.
    void WriteFile(const std::string& name, const std::vector<std::byte>& bytes) const
    {
        ASSERT_TRUE(AtomicFile::Write(File(name), bytes));
    }
    // Returns an empty vector both for an empty file and for one that cannot be read, so comparing
    // with non-empty bytes is the stronger check. Reads up to 1 MiB.
    std::vector<std::byte> ReadFile(const std::string& name) const
    {
        auto bytes = AtomicFile::Read(File(name), 1 << 20);
        return bytes ? *bytes : std::vector<std::byte> {};
    }

    TempFolder _folder;
    std::vector<std::string> _lines;
};
