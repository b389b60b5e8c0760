/*
 * Supplies the benchmarks with repeatable inputs and small measuring helpers. Two builders fill a
 * GameStatus with fixed brick layouts, and two functions turn a ball's index into a start position
 * and velocity, so that runs with the same arguments begin alike. PrepareDataDir writes such a
 * status, with preferences and best score, through the game's own stores, which are process-wide.
 * Percentile and ClockMs serve the timing side.
 */
#include "BenchSetup.h"

#include "online/FN.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "shoot/ShootRules.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

std::filesystem::path BenchSetup::TempDir(const std::string& prefix)
{
    // mkdtemp overwrites the six X in place, so the string must be writable and holds the real
    // folder name afterwards. Removing the folder is left to the caller.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::shared_ptr<GameStatus> BenchSetup::LateGameStatus(int ballCount, int hp, bool shootStarted)
{
    // Row 8 (the top) first; X a brick, P the pickup.
    static const char* const kRows[] = {
        "XXXXXX",
        "XXXXXX",
        "XXXX.X",
        "XXX.XX",
        "XPXXXX",
        "XXX.XX",
        "XX.XXX",
        ".XXXXX",
        "......",
    };
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = ballCount;
    status->_ballPositionX = 0;
    status->_ballPositionY = ShootRules::kBallRadius;
    status->_shootStarted = shootStarted;
    status->_shootAngle = shootStarted ? kLateGameAngle : 0;
    status->_currentTurn = hp;
    status->_currentScore = hp;
    // Counts bricks only, so gaps don't disturb the spread. With hp 300 the modulus is 150: brick
    // 0 gets 300, brick 4 gets 300 - 148 = 152, and brick 5 wraps to 300 - 35 = 265.
    int index = 0;
    for (int r = 0; r < 9; ++r) {
        for (int column = 0; column < 6; ++column) {
            const char cell = kRows[r][column];
            if (cell == 'X') {
                auto brick = std::make_shared<BrickData>();
                brick->_locationX = column;
                brick->_locationY = 8 - r;
                // A spread of durabilities, as the rows of a long game have.
                brick->_hp = std::max(1, hp - (index++ * 37) % std::max(1, hp / 2));
                status->_brickData_List->push_back(brick);
            } else if (cell == 'P') {
                auto pickUp = std::make_shared<PickUpData>();
                pickUp->_locationX = column;
                pickUp->_locationY = 8 - r;
                status->_pickUpData_List->push_back(pickUp);
            }
        }
    }
    return status;
}

std::shared_ptr<GameStatus> BenchSetup::TrappedStatus(int ballCount, int turn)
{
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = ballCount;
    status->_ballPositionX = 0;
    status->_ballPositionY = ShootRules::kBottomLine;
    status->_shootStarted = true;
    status->_shootAngle = 90;
    status->_currentTurn = turn;
    status->_currentScore = turn;
    // The top brick row holds the volley: strong enough to stand for a minute of it, except three
    // bricks that break early (and the ones under them, which the holes then expose).
    constexpr int kHolding = 9999;
    for (int row = 7; row >= 1; --row) {
        for (int column = 0; column < 6; ++column) {
            auto brick = std::make_shared<BrickData>();
            brick->_locationX = column;
            brick->_locationY = row;
            // For turn 300, row 1 column 0 gets 300 - 42 = 258 and row 5 column 5 gets 300 - 245 =
            // 55; the floor of 1 catches smaller turns. The three tests below must come after
            // this, as they overwrite kHolding with 75, 300 and 900.
            brick->_hp = row >= 6 ? kHolding : std::max(1, turn - (row * 6 + column) * 7);
            if (row == 7 && column == 1)
                brick->_hp = turn / 4;
            if (row == 7 && column == 3)
                brick->_hp = turn;
            if (row == 7 && column == 5)
                brick->_hp = 3 * turn;
            status->_brickData_List->push_back(brick);
        }
    }
    return status;
}

Vector2 BenchSetup::TrappedPosition(int i)
{
    // Spread evenly over the open row (18 x 2 units, less a ball radius at every side).
    const float u = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
    const float v = std::fmod(static_cast<float>(i) * 0.381966f + 0.5f, 1.0f);
    return { -8.5f + 17.0f * u, 16.45f + 1.1f * v };
}

Vector2 BenchSetup::TrappedVelocity(int i)
{
    // Shallow, as balls held under the top wall mostly are: 12 to 27 degrees off the horizontal.
    const float degrees = 12.0f + static_cast<float>((i * 37) % 16);
    const float a = degrees * Mathf::Deg2Rad;
    const float speed = ShootRules::kSpeedPerFrame * ShootRules::kTicksPerSecond;
    // Four successive balls cover the four diagonal directions: 0 left and up, 1 right and up, 2
    // left and down, 3 right and down.
    return { std::cos(a) * speed * (i % 2 ? 1.0f : -1.0f), std::sin(a) * speed * (i % 4 < 2 ? 1.0f : -1.0f) };
}

void BenchSetup::PrepareDataDir(const std::filesystem::path& dir, const DataDir& data)
{
    // Has to come first: the preference path below is taken from AppFolders::Config().
    AppFolders::Initialize(dir);
    PreferenceStore& prefs = PreferenceStore::Instance();
    prefs.Open(AppFolders::Config() / "prefs");
    prefs.SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
    prefs.SetInt(PlayerPrefs_Config::ActiveSpeedMode, data.speedMode ? 1 : 0);
    prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, data.powerMode ? 1 : 0);
    prefs.SetInt(PlayerPrefs_Config::ReviveCount, 1);
    FN::Initialize();
    UserData::Initialize();
    UserData::_IsTutorialCleared(true);
    if (data.bestScore > 0)
        UserData::_Score_Best(data.bestScore);
    UserData::_GameStatus(data.status);
    prefs.Close();
}

double BenchSetup::Percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Interpolates between neighbours: for 10, 20, 30, 40 and q 0.5 the rank is 1.5, giving 25. q
    // must lie in 0 to 1; at 1 the clamp on high keeps the index inside.
    const double rank = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, values.size() - 1);
    const double t = rank - static_cast<double>(low);
    return values[low] * (1 - t) + values[high] * t;
}

double BenchSetup::ClockMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
