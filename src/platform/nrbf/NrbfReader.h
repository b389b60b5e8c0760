#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <cstddef>
#include <span>
#include <string>

// Bounds on what one stream may make the reader build.
struct NrbfLimits {
    // Nesting of records inside records, and of references followed from the root.
    int _maxDepth = 64;
    // Objects, arrays and strings with an id.
    std::size_t _maxObjects = 100000;
};

struct NrbfReadResult {
    NrbfValue _root; // an object or an array when Ok()
    std::string _error;

    bool Ok() const { return _error.empty(); }
};

// Reads one [MS-NRBF] stream (header, records, message end). The input is untrusted: every length
// and count is checked against the bytes left, references must name objects of the stream, cycles
// and records of the wrong kind for their place are rejected, and memory stays proportional to the
// input. Never throws; a failure is an error text.
class NrbfReader {
public:
    static NrbfReadResult Read(std::span<const std::byte> bytes, const NrbfLimits& limits = {});
};
