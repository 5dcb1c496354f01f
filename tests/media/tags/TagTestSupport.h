#pragma once
// Loading built tags from memory, and a source that is large but mostly empty.

#include "TagBuilder.h"
#include "media/tags/ByteSource.h"
#include "media/tags/id3v2.h"

#include <algorithm>
#include <cstring>

inline uint16_t LoadBytes(Tid3v2tag& tag, const TBytes& bytes, uint64_t offset = 0)
{
    TMemoryByteSource source(bytes.data(), bytes.size());
    return tag.LoadFromSource(source, offset);
}

inline TBytes FrameData(const Tid3v2tag& tag, int index)
{
    return tag.Frames[index].Data;
}

// size bytes that are zero except for window at windowOffset: a file far beyond 4 GiB in memory.
class TSparseSource : public TByteSource {
public:
    TSparseSource(uint64_t size, uint64_t windowOffset, TBytes window)
        : Length(size), Offset(windowOffset), Window(std::move(window)) {}
    uint64_t Size() const override { return Length; }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override
    {
        if (offset > Length || count > Length - offset)
            throw ETagSourceError(kTagReadError);
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, count);
        const uint64_t from = std::max(offset, Offset);
        const uint64_t to = std::min(offset + count, Offset + Window.size());
        for (uint64_t p = from; p < to; ++p)
            out[p - offset] = Window[p - Offset];
    }

private:
    uint64_t Length;
    uint64_t Offset;
    TBytes Window;
};
