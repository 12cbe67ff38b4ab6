#pragma once
// UTF-8 and UTF-16 conversions of the host, reading of NUL-terminated texts from the plug-in, and
// the visible form of input text in messages and output.

#include <cstddef>
#include <string>
#include <string_view>

namespace qa {

std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

// UTF-16 bytes (little- or big-endian) to UTF-8, unit by unit: a lone surrogate and a trailing odd
// byte become U+FFFD and the rest of the text stays aligned.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);

// A NUL-terminated text of the plug-in, read up to at most `limit` units (a text without a NUL
// within the limit is cut there). nullptr reads as empty.
std::u16string ReadText16(const char16_t* text, std::size_t limit = 1u << 20);
std::string ReadText8(const char* text, std::size_t limit = 1u << 20);

// UTF-8 text with its control characters written visibly (\n, \t, \r, \x1b, \u009b), so that text
// from a file can neither rewrite the user's terminal nor split a line of output.
std::string Visible(std::string_view utf8);

}  // namespace qa
