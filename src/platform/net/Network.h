#pragma once

// Whether the internet is reachable, as the runner's `--network on|off` says. Not reachable until
// someone says otherwise.
class Network {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};
