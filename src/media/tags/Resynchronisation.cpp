/*
 * Compacts the bytes in place: out never passes in, so nothing unread is overwritten. For example,
 * FF 00 E0 becomes FF E0.
 */
#include "Resynchronisation.h"

size_t Resynchronise(std::vector<uint8_t>& data)
{
    const size_t size = data.size();
    size_t out = 0;
    for (size_t in = 0; in < size; ++in) {
        data[out++] = data[in];
        if (data[in] == 0xFF && in + 1 < size && data[in + 1] == 0x00
            && DropsZeroAfterFF(in + 2 < size ? data[in + 2] : -1))
            ++in;
    }
    const size_t removed = size - out;
    data.resize(out);
    return removed;
}
