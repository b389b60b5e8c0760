#pragma once

#include <cstddef>

// The front's limits; `serve` sets them from its options.
struct FrontSettings {
    // Open connections in all; 0 takes half the descriptor limit, at most 20000.
    size_t maxConnections = 0;
    size_t maxConnectionsPerAddress = 256;
    size_t maxStreamsPerToken = 8;
    // A request head must be complete this long after its first byte.
    double headSeconds = 10;
    // A kept-alive connection waits this long for its next request.
    double idleSeconds = 30;
    // A reply or push event not taken by the client within this closes the connection.
    double writeSeconds = 10;
    // Threads doing the routes' database work, and requests that may wait for one.
    size_t poolThreads = 16;
    size_t poolQueue = 256;
    // Threads of the event loop; 0 takes one per core it may run on, at most 4.
    size_t loopThreads = 0;

    static constexpr size_t kTargetLimit = 8 * 1024;
    static constexpr size_t kHeadLimit = 16 * 1024;
    static constexpr size_t kHeaderLineLimit = 100;
    static constexpr size_t kBodyLimit = 64 * 1024;
};
