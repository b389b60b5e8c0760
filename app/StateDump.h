#pragma once

#include <nlohmann/json.hpp>

// The runner's `dump`: the game's state as one JSON object, fields in a fixed order.
class StateDump {
public:
    // A dump takes the events it reports; a look (the runner's `until`) leaves them for the next dump.
    enum class Events { Take, Leave };
    static nlohmann::ordered_json Build(Events events = Events::Take);
};
