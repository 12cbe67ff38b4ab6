#pragma once
// UTF-8 and UTF-16 conversions of the host, and reading of NUL-terminated texts from the plug-in.

#include <cstddef>
#include <string>
#include <string_view>

namespace qa {

std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

// A NUL-terminated text of the plug-in, read up to at most `limit` units (a text without a NUL
// within the limit is cut there). nullptr reads as empty.
std::u16string ReadText16(const char16_t* text, std::size_t limit = 1u << 20);
std::string ReadText8(const char* text, std::size_t limit = 1u << 20);

}  // namespace qa
