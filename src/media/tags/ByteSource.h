#pragma once
// The bytes under both tag readers: a size and reads at 64-bit offsets. A failed read throws
// ETagSourceError with the load result code the readers report for it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Load result codes that come from the byte source.
inline constexpr uint16_t kTagOpenFailed = 0x0100;
inline constexpr uint16_t kTagReadError = 0x0300;
inline constexpr uint16_t kTagIOError = 0x0500;

class ETagSourceError : public std::runtime_error {
public:
    explicit ETagSourceError(uint16_t code)
        : std::runtime_error("tag source error"), Code(code) {}
    uint16_t Code;
};

class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Fills exactly count bytes from offset, else throws ETagSourceError.
    virtual void ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

// A regular file opened for reading only. Anything else (missing, a folder, a FIFO, a device,
// a socket) fails at once with kTagOpenFailed, so no open can block.
class TFileByteSource : public TByteSource {
public:
    TFileByteSource() = default;
    ~TFileByteSource() override;
    TFileByteSource(const TFileByteSource&) = delete;
    TFileByteSource& operator=(const TFileByteSource&) = delete;

    // Answers 0 or kTagOpenFailed.
    uint16_t Open(const std::string& path);
    void Close();
    bool IsOpen() const { return Fd >= 0; }

    uint64_t Size() const override { return FileSize; }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    int Fd = -1;
    uint64_t FileSize = 0;
};

// Bytes held by the caller; they must outlive the source.
class TMemoryByteSource : public TByteSource {
public:
    TMemoryByteSource(const void* data, size_t size)
        : Bytes(static_cast<const uint8_t*>(data)), Length(size) {}
    uint64_t Size() const override { return Length; }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    const uint8_t* Bytes;
    size_t Length;
};
