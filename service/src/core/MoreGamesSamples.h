#pragma once

#include <string>

class Store;

// Two sample entries of the more-games list with pictures drawn here, for a player's own service
// (./run), so that a fresh start shows a real list. An operator's database never gets them.
class MoreGamesSamples {
public:
    // Marks the database once it was offered the samples: removing them keeps them removed.
    static constexpr const char* kOfferedKey = "more-games-samples";

    // Adds both when the database has no list and was never offered them; true when it did.
    static bool AddOnce(Store& store);
    // The picture of sample 0 or 1 as PNG bytes (800 x 360).
    static std::string Draw(int sample);
};
