#include "store/LayoutStreamFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace {

const LayoutStreamFile::Entry kPrevious { 41, 0x1122334455667788ull, { 1, 2, 3, 4 } };
const LayoutStreamFile::Entry kLatest { 42, 0x1122334455667788ull, { 5, 6, 7, 8 } };

} // namespace

// The entry of the turn "g" holds is found whichever of the two saves a kill left behind; a file
// that is not one of ours gives nothing.
TEST(LayoutStreamFile, FindsTheEntryOfTheSavedTurnAndRefusesOtherBytes)
{
    const std::vector<std::byte> bytes = LayoutStreamFile::Encode(kPrevious, kLatest);
    ASSERT_EQ(bytes.size(), LayoutStreamFile::kBytes);
    EXPECT_EQ(LayoutStreamFile::Decode(bytes, 42), kLatest);
    EXPECT_EQ(LayoutStreamFile::Decode(bytes, 41), kPrevious);
    EXPECT_EQ(LayoutStreamFile::Decode(bytes, 43), std::nullopt);
    // Both at one turn (a revive saves the turn again): the later one.
    LayoutStreamFile::Entry again = kLatest;
    again.state = { 9, 9, 9, 9 };
    EXPECT_EQ(LayoutStreamFile::Decode(LayoutStreamFile::Encode(kLatest, again), 42), again);

    std::vector<std::byte> garbled = bytes;
    garbled[0] = std::byte { 0 };
    std::vector<std::byte> shorter(bytes.begin(), bytes.end() - 1);
    std::vector<std::byte> longer = bytes;
    longer.push_back(std::byte { 0 });
    for (const auto& bad : { garbled, shorter, longer, std::vector<std::byte> {} })
        EXPECT_EQ(LayoutStreamFile::Decode(bad, 42), std::nullopt);
}
