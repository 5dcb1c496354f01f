#include "Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

bool InflateZlib(const std::vector<uint8_t>& input, std::vector<uint8_t>& out, size_t limit)
{
    if (input.size() > UINT_MAX)
        return false;
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    // One byte beyond the limit tells a stream that fits from one that does not.
    const size_t hardSize = limit + 1;
    size_t capacity = std::min(hardSize, std::max<size_t>(4096, input.size() * 4));
    out.assign(capacity, 0);
    bool ok = false;
    for (;;) {
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(capacity - z.total_out);
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ok = z.total_out <= limit;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        if (z.avail_out != 0)
            break; // all input used and the stream not ended: it was cut
        if (capacity == hardSize)
            break; // more output than the limit allows
        capacity = std::min(hardSize, capacity * 2);
        out.resize(capacity);
    }
    const size_t produced = z.total_out;
    inflateEnd(&z);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}
