// Writes a data folder as a player's earlier runs left it: `bench_prepare DIR [--best N]`
// clears the tutorial and records the best score, so that a skip start is offered.
#include "BenchSetup.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_prepare DIR [--best N]\n";
        return 2;
    }
    Log::SetEcho(false);
    BenchSetup::DataDir data;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--best") == 0 && i + 1 < argc)
            data.bestScore = std::atoi(argv[++i]);
    BenchSetup::PrepareDataDir(argv[1], data);
    return 0;
}
