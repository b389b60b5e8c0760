#include "platform/net/Network.h"

namespace {

bool& Reachable()
{
    static bool reachable = false;
    return reachable;
}

} // namespace

bool Network::IsReachable() { return Reachable(); }
void Network::SetReachable(bool reachable) { Reachable() = reachable; }
