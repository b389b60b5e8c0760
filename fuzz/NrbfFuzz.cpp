#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any input must give a graph or an error, within the reader's bounds; a graph that was read is
// written again to exercise the writer on shapes it did not build itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const NrbfReadResult read = NrbfReader::Read(std::as_bytes(std::span(data, size)));
    if (!read.Ok()) {
        if (read._error.empty())
            __builtin_trap();
        return 0;
    }
    const NrbfWriteResult written = NrbfWriter::Write(read._root);
    if (written.Ok() && written._bytes.empty())
        __builtin_trap();
    return 0;
}
