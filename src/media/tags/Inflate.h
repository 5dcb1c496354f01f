#pragma once
// zlib inflation with a hard output limit: the buffer grows in steps as the stream yields, so a
// small frame that claims or expands to a huge size costs no more than the limit.

#include <cstddef>
#include <cstdint>
#include <vector>

// True when input is one whole zlib stream that inflates to at most limit bytes.
bool InflateZlib(const std::vector<uint8_t>& input, std::vector<uint8_t>& out, size_t limit);
