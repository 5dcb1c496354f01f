/*
 * Streams a tag through a fixed ring. Read tops the ring up with Refill and then copies either raw
 * bytes or runs that end at a $FF, where the next two bytes decide whether a zero is dropped.
 * Buffered and InSource together count what is left of the tag, and Advance is the one place that
 * consumes bytes.
 */
#include "TagRing.h"

#include "Resynchronisation.h"

#include <algorithm>
#include <cstring>

TTagRing::TTagRing(TByteSource& source, uint64_t start, uint64_t length, size_t blockSize)
    : Source(source),
      BlockSize(std::max(blockSize, kMinBlockSize)),
      Capacity(BlockSize * kBlocks),
      Ring(new uint8_t[Capacity]),
      NextOffset(start),
      InSource(length)
{
}

// Fetches every whole free block, up to the end of the tag. The write position stays on a block
// border until the last fetch, after which nothing is fetched again.
void TTagRing::Refill()
{
    // Whole blocks only: with 16-byte blocks and 40 of 64 bytes buffered, 24 are free and 16 are
    // fetched.
    const size_t freeBytes = Capacity - Buffered;
    const uint64_t want = std::min<uint64_t>(freeBytes / BlockSize * BlockSize, InSource);
    if (want == 0)
        return;
    const size_t total = static_cast<size_t>(want);
    const size_t first = std::min(total, Capacity - WritePos);
    Source.ReadAt(NextOffset, Ring.get() + WritePos, first);
    if (total > first)
        Source.ReadAt(NextOffset + first, Ring.get(), total - first);
    // The counters move after both reads, so a read that throws leaves the ring's accounting as it
    // was.
    NextOffset += total;
    InSource -= total;
    Buffered += total;
    WritePos = (WritePos + total) % Capacity;
}

int TTagRing::PeekRaw(size_t ahead)
{
    if (Buffered <= ahead)
        Refill();
    if (Buffered <= ahead)
        return -1;
    return Ring[(ReadPos + ahead) % Capacity];
}

void TTagRing::Advance(size_t count)
{
    // The count must not exceed Buffered, or the subtraction below wraps around.
    ReadPos = (ReadPos + count) % Capacity;
    Buffered -= count;
}

size_t TTagRing::Read(uint8_t* out, size_t count)
{
    // A request beyond what the ring holds less the look-ahead starts a refill.
    if (count + 2 > Buffered)
        Refill();
    const size_t done = Resync ? ReadResynchronised(out, count) : ReadRaw(out, count);
    DeliveredCount += done;
    return done;
}

size_t TTagRing::ReadRaw(uint8_t* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (Buffered == 0) {
            Refill();
            if (Buffered == 0)
                break;
        }
        // A chunk also stops at the ring's physical end; the next round goes on from position 0.
        const size_t chunk = std::min({count - done, Buffered, Capacity - ReadPos});
        std::memcpy(out + done, Ring.get() + ReadPos, chunk);
        Advance(chunk);
        done += chunk;
    }
    return done;
}

size_t TTagRing::ReadResynchronised(uint8_t* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (Buffered == 0) {
            Refill();
            if (Buffered == 0)
                break;
        }
        const uint8_t* run = Ring.get() + ReadPos;
        const size_t length = std::min({count - done, Buffered, Capacity - ReadPos});
        const void* ff = std::memchr(run, 0xFF, length);
        const size_t chunk = ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - run) + 1 : length;
        std::memcpy(out + done, run, chunk);
        Advance(chunk);
        done += chunk;
        // Runs even when the request is already filled, so the next call does not begin with a
        // removable zero. The dropped byte is consumed but not counted in done.
        if (ff && PeekRaw(0) == 0x00 && DropsZeroAfterFF(PeekRaw(1)))
            Advance(1);
    }
    return done;
}
