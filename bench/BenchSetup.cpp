#include "BenchSetup.h"

#include "online/FN.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

std::filesystem::path BenchSetup::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::shared_ptr<GameStatus> BenchSetup::LateGameStatus(int ballCount, int hp, int bricks, bool shootStarted, float angle)
{
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = ballCount;
    status->_ballPositionX = 0;
    status->_ballPositionY = 0.35999998f;
    status->_shootStarted = shootStarted;
    status->_shootAngle = angle;
    status->_currentTurn = hp;
    status->_currentScore = hp;
    constexpr int kColumns = 6;
    bricks = std::clamp(bricks, 0, 48);
    for (int i = 0; i < bricks; ++i) {
        auto brick = std::make_shared<BrickData>();
        brick->_locationX = i % kColumns;
        brick->_locationY = 8 - i / kColumns;
        // A spread of durabilities, as the rows of a long game have.
        brick->_hp = std::max(1, hp - (i * 37) % std::max(1, hp / 2));
        status->_brickData_List->push_back(brick);
    }
    auto pickUp = std::make_shared<PickUpData>();
    pickUp->_locationX = 2;
    pickUp->_locationY = 8 - (bricks + kColumns - 1) / kColumns;
    status->_pickUpData_List->push_back(pickUp);
    return status;
}

void BenchSetup::PrepareDataDir(const std::filesystem::path& dir, const DataDir& data)
{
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
    const double rank = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, values.size() - 1);
    const double t = rank - static_cast<double>(low);
    return values[low] * (1 - t) + values[high] * t;
}
