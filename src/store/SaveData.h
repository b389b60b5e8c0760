#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <memory>
#include <string>

// The base of the four records that UserData keeps, one file each.
class SaveData {
public:
    virtual ~SaveData() = default;

    // The record as the object graph of its file; `library` is the name of the game's code
    // library that the record classes are attributed to.
    virtual NrbfValue ToNrbf(const std::string& library) const = 0;
    // A copy that shares nothing the game changes afterwards: a save turns it into bytes later,
    // on the writer's thread. Defined out of line, so that the compiler does not specialise
    // UserData::Save per record: bench_allocs counts a save's allocations by that name on the stack.
    virtual std::shared_ptr<const SaveData> Snapshot() const = 0;

protected:
    SaveData() = default;
    SaveData(const SaveData&) = default;
    SaveData& operator=(const SaveData&) = default;
};
