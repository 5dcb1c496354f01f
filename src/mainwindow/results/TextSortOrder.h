#pragma once
// The stable order of texts as QString::compare orders them case-sensitively: UTF-16 unit by
// unit, a text before its longer continuations. Sorted four units at a time (most significant
// first) as 64-bit numbers, by their bytes where many share them, so most of the work is on
// numbers held side by side rather than on the texts.

#include <string_view>
#include <vector>

// The positions of texts in their order; equal texts keep their given order.
std::vector<size_t> StableTextOrder(const std::vector<std::u16string_view>& texts, bool ascending);
