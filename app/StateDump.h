#pragma once

#include <nlohmann/json.hpp>

// The runner's `dump`: the game's state as one JSON object, fields in a fixed order.
class StateDump {
public:
    static nlohmann::ordered_json Build();
};
