/*
 * Makes the seed files: three saved games of different size, stored through the UserData setters,
 * and one graph handed straight to NrbfWriter. Each game is saved into a folder of its own, and
 * its files are then moved up with the brick count as a suffix, so that the three sets do not
 * overwrite each other.
 */
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/storage/AtomicFile.h"
#include "store/UserData.h"

#include "platform/nrbf/NrbfTestGraphs.h"

#include <filesystem>
#include <iostream>

// Usage: fuzz_nrbf_seeds FOLDER. Writes valid streams into FOLDER, one file each.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_nrbf_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Log::SetEcho(false);

    const auto game = [](int bricks, bool shot) {
        auto status = std::make_shared<GameStatus>();
        status->_ballCount = 3 + bricks;
        status->_ballPositionX = -2.5f;
        status->_ballPositionY = 0.36f;
        status->_shootStarted = shot;
        status->_shootAngle = shot ? 61.5f : 0.0f;
        status->_currentTurn = 10 + bricks;
        status->_currentScore = 9 + bricks;
        // The values follow from the index, so each run builds the same bricks: number 7 becomes {
        // 1, 1, 260 }.
        for (int i = 0; i < bricks; ++i)
            status->_brickData_List->push_back(std::make_shared<BrickData>(BrickData { i % 6, 1 + i % 7, 1 + i * 37 }));
        // The first brick is listed twice as one shared object, so the graph reaches it by two
        // references.
        if (bricks > 1)
            status->_brickData_List->push_back((*status->_brickData_List)[0]);
        status->_pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { 2, 7 }));
        return status;
    };

    for (const int bricks : { 0, 3, 12 }) {
        const auto positionFolder = folder / ("position-" + std::to_string(bricks));
        std::filesystem::create_directories(positionFolder);
        // The path is set before UserData is used, so that this round's files land in its own
        // folder.
        FN::_SaveDataPath_Internal(positionFolder.string() + "/");
        UserData::Initialize();
        UserData::_Score_Best(bricks * 1000);
        UserData::_OnDarkMode(bricks > 3);
        UserData::_PlayCount(bricks);
        // The three rounds differ in kind too: no game, a game without a shot, and one with a shot
        // started.
        UserData::_GameStatus(bricks == 0 ? nullptr : game(bricks, bricks == 12));
        for (const auto& file : std::filesystem::directory_iterator(positionFolder))
            std::filesystem::rename(
                file.path(), folder / (file.path().filename().string() + "-" + std::to_string(bricks)));
        std::filesystem::remove(positionFolder);
    }

    const NrbfWriteResult sink = NrbfWriter::Write(KitchenSinkGraph());
    if (!sink.Ok() || !AtomicFile::Write(folder / "every-record-kind", sink._bytes)) {
        std::cerr << "fuzz_nrbf_seeds: cannot write the seeds\n";
        return 1;
    }
    return 0;
}
