/*
 * Loads the C library at run time and calls a function through a resolved pointer, then checks
 * that a missing library or symbol gives a false result and one captured log line each.
 */
#include "platform/core/SharedLibrary.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

TEST(SharedLibrary, OpensASystemLibraryAndFindsItsFunctions)
{
    LogCapture logged;
    const auto libc = SharedLibrary::Open("libc.so.6", "Test");
    ASSERT_TRUE(libc);
    // Resolve fills this pointer, and its type must match the real signature because strlen is
    // called through it.
    std::size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc->Resolve("strlen", length));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(logged.lines.empty());
}

TEST(SharedLibrary, AMissingLibraryOrSymbolIsOneLogLineAndNoCrash)
{
    LogCapture logged;
    EXPECT_FALSE(SharedLibrary::Open("libnot-installed-anywhere.so.9", "Test"));
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("Test / cannot load libnot-installed-anywhere.so.9"), std::string::npos);

    const auto libc = SharedLibrary::Open("libc.so.6", "Test");
    ASSERT_TRUE(libc);
    // Still null after the failed lookup, so a caller can test the pointer as well as the result.
    void (*missing)() = nullptr;
    EXPECT_FALSE(libc->Resolve("no_such_function_here", missing));
    EXPECT_EQ(missing, nullptr);
    ASSERT_EQ(logged.lines.size(), 2u);
    EXPECT_NE(logged.lines[1].find("libc.so.6 has no no_such_function_here"), std::string::npos);
}
