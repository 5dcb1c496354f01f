#pragma once
// The tag readers hand on their texts as UTF-8, whatever encoding the tag stored.

#include <string>
#include <string_view>

void AppendUtf8(std::string& out, char32_t c);
std::string Latin1ToUtf8(std::string_view latin1);
