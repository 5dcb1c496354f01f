#pragma once
// Undoing unsynchronisation: a $00 right after a $FF is removed when the byte after the $00 is
// $00, is $E0 or above, or does not exist; every other byte stays.

#include <cstddef>
#include <cstdint>
#include <vector>

// after: the byte that follows the $00, or -1 when there is none.
inline bool DropsZeroAfterFF(int after)
{
    return after < 0 || after == 0x00 || after >= 0xE0;
}

// Resynchronises data in place; answers the number of bytes removed.
size_t Resynchronise(std::vector<uint8_t>& data);
