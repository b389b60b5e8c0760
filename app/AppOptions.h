#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The command line of the one binary: the desktop window by default, the headless runner with
// `--headless`.
struct AppOptions {
    bool headless = false;
    std::string script; // file, or "-" for standard input; empty: no script
    std::optional<std::string> dataDir;
    int screenWidth = 0; // 0: the default of the mode (9:16 of the display's height, 1080x1920 headless)
    int screenHeight = 0;
    std::string language; // empty: from the environment
    std::string platform = "linux";
    std::uint64_t seed = 1;
    bool seedGiven = false; // without --seed the window seeds every game afresh
    // --network on|off forces the answer; without it, reachability is measured against the service.
    std::optional<bool> network;
    std::string service; // --service URL: the app service's base address; empty: the settings'
    std::string now; // --now ISO: the game's clock starts there; empty: the system clock
    bool autoplay = false;
    int autoplayTurns = 0;
    std::string replay; // --replay FILE: plays that replay headless and prints the last dump
    bool autoplayRevive = false; // the autoplayer takes the revive offer instead of letting it run out
    bool verbose = false; // info lines on stderr too, not only in the log file
    bool help = false;
    bool version = false;

    // Parses argv; on a bad argument returns nothing and fills `error`.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();

    // Puts the online options in force: the service address setting, the game's clock, the
    // network answer, and (headless) the frame's wait for replies. After the settings are loaded.
    void ApplyOnline() const;
    // "tumbleshot VERSION".
    static const char* VersionLine();
};
