#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <cstddef>
#include <string>
#include <vector>

struct NrbfWriteResult {
    std::vector<std::byte> _bytes;
    std::string _error;

    bool Ok() const { return _error.empty(); }
};

// Writes one object graph as an [MS-NRBF] stream in the order .NET's BinaryFormatter uses: the
// root first, every further object or array after it as a reference in the order first met,
// strings inline, a class's metadata once and by id afterwards, a library just before its first
// use. A node shared in the graph is written once and referred to elsewhere.
class NrbfWriter {
public:
    // The library name that records of the game's own code carry: the setting
    // TUMBLESHOT_RECORD_LIBRARY, else "Assembly-CSharp, Version=0.0.0.0, Culture=neutral,
    // PublicKeyToken=null".
    static std::string RecordLibrary();

    // `root` must be an object or an array. A value that does not fit its declared type is an
    // error, not a guess.
    static NrbfWriteResult Write(const NrbfValue& root);
};
