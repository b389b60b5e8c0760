#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {
struct Logged {
    Logged()
    {
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~Logged() { Log::SetSink({}); }
    std::vector<std::string> lines;
};
} // namespace

TEST(SharedLibrary, OpensASystemLibraryAndFindsItsFunctions)
{
    Logged logged;
    const auto libc = SharedLibrary::Open("libc.so.6", "Test");
    ASSERT_TRUE(libc);
    std::size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc->Resolve("strlen", length));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(logged.lines.empty());
}

TEST(SharedLibrary, AMissingLibraryOrSymbolIsOneLogLineAndNoCrash)
{
    Logged logged;
    EXPECT_FALSE(SharedLibrary::Open("libnot-installed-anywhere.so.9", "Test"));
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("Test / cannot load libnot-installed-anywhere.so.9"), std::string::npos);

    const auto libc = SharedLibrary::Open("libc.so.6", "Test");
    ASSERT_TRUE(libc);
    void (*missing)() = nullptr;
    EXPECT_FALSE(libc->Resolve("no_such_function_here", missing));
    EXPECT_EQ(missing, nullptr);
    ASSERT_EQ(logged.lines.size(), 2u);
    EXPECT_NE(logged.lines[1].find("libc.so.6 has no no_such_function_here"), std::string::npos);
}
