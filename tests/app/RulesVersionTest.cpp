#include "app/RunnerFixture.h"

#include "flow/RulesVersion.h"
#include "platform/core/ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The golden game: seed 1 autoplayed through 50 turns; the runner's summary line.
nlohmann::json GoldenGame(const std::filesystem::path& dataDir)
{
    const std::string out
        = ChildProcess::Output({ TUMBLESHOT_BINARY, "--headless", "--autoplay", "--turns", "50", "--seed", "1",
                                   "--network", "off", "--data-dir", dataDir.string() },
            std::chrono::minutes(5));
    return nlohmann::json::parse(out, nullptr, false);
}

} // namespace

class RulesVersionTest : public RunnerFixture { };

// A change that moves what a seed and its inputs make of a game must move the rules version with
// it, so that no replay is ever played by other rules than its own.
TEST_F(RulesVersionTest, TheGoldenGameHashBelongsToTheCurrentRulesVersion)
{
    std::set<std::uint64_t> hashes;
    std::uint32_t version = 0;
    for (const RulesVersion::Golden& golden : RulesVersion::kGolden) {
        EXPECT_GT(golden.version, version) << "versions only move forward";
        EXPECT_TRUE(hashes.insert(golden.hash).second) << "a new version comes with a new hash";
        version = golden.version;
    }
    EXPECT_EQ(version, RulesVersion::kCurrent);

    const nlohmann::json summary = GoldenGame(Path("golden"));
    ASSERT_TRUE(summary.is_object());
    ASSERT_EQ(summary.value("turn", 0), 50);
    char expected[17];
    std::snprintf(
        expected, sizeof expected, "%016llx", static_cast<unsigned long long>(RulesVersion::kGolden.back().hash));
    EXPECT_EQ(summary.value("hash", ""), expected)
        << "the rules changed: raise RulesVersion::kCurrent and add the new hash to RulesVersion::kGolden";
}
