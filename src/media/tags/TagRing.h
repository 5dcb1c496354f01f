#pragma once
// The tag's bytes on their way from the source to the frames: a ring of four blocks, filled at
// the start and refilled as the frames consume it, never reading past the tag. With
// resynchronisation on, the bytes come out with every removable $00 after a $FF dropped; the
// ring keeps two bytes of look-ahead for that decision, also across a block border.
//
// One ring serves one load: it holds the whole reading state, so loads never share anything.

#include "ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TTagRing {
public:
    static constexpr size_t kDefaultBlockSize = 16 * 1024;
    static constexpr size_t kMinBlockSize = 16;
    static constexpr size_t kBlocks = 4;

    // length: the tag's bytes from start on; the caller has checked that the source holds them.
    TTagRing(TByteSource& source, uint64_t start, uint64_t length,
             size_t blockSize = kDefaultBlockSize);

    // Bytes of the tag not yet consumed: those still in the source and those fetched but unused.
    uint64_t Unconsumed() const { return InSource + Buffered; }
    // Bytes handed out so far (after resynchronisation when it is on).
    uint64_t Delivered() const { return DeliveredCount; }

    void SetResynchronise(bool on) { Resync = on; }

    // Copies up to count bytes and answers how many; fewer only when the tag has no more.
    size_t Read(uint8_t* out, size_t count);

private:
    void Refill();
    int PeekRaw(size_t ahead);
    size_t ReadRaw(uint8_t* out, size_t count);
    size_t ReadResynchronised(uint8_t* out, size_t count);
    void Advance(size_t count);

    TByteSource& Source;
    size_t BlockSize;
    size_t Capacity;
    std::unique_ptr<uint8_t[]> Ring;
    uint64_t NextOffset; // where the next refill reads in the source
    uint64_t InSource;   // tag bytes not fetched yet
    size_t Buffered = 0; // fetched bytes not consumed
    size_t ReadPos = 0;
    size_t WritePos = 0;
    uint64_t DeliveredCount = 0;
    bool Resync = false;
};
