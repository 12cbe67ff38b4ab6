#pragma once
// UTF-8 and UTF-16 conversions of the host, reading of NUL-terminated texts from the plug-in, and
// the visible form of input text in messages and output.

#include <cstddef>
#include <string>
#include <string_view>

namespace qa {

// Appends one code point as UTF-8 (inline, so that plain test plug-ins can use it without linking).
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string FromUtf8(std::string_view bytes);
// Counts the UTF-16 units that FromUtf8 makes of `bytes` (an invalid byte is one U+FFFD), in one
// pass over offsets asked for in increasing order.
class TUtf16Counter {
public:
  explicit TUtf16Counter(std::string_view bytes) : FBytes(bytes) {}
  // The units of the code points that begin before byte `at`.
  std::size_t UnitsBefore(std::size_t at);

private:
  std::string_view FBytes;
  std::size_t FByte = 0, FUnits = 0;
};
std::string ToUtf8(std::u16string_view text);

// UTF-16 bytes (little- or big-endian) to UTF-8, unit by unit: a lone surrogate and a trailing odd
// byte become U+FFFD and the rest of the text stays aligned.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);

// A NUL-terminated text of the plug-in, read up to at most `limit` units (a text without a NUL
// within the limit is cut there). nullptr reads as empty.
std::u16string ReadText16(const char16_t* text, std::size_t limit = 1u << 20);
std::string ReadText8(const char* text, std::size_t limit = 1u << 20);

// Word edges and case as the host needs them to find a word again: ASCII and Latin letters by
// their case, every other unit from U+00C0 on as a letter (the plug-in decides what a word is).
inline bool IsLetterOrDigitUnit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0;
}
inline char16_t LowerCaseUnit(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F && c % 2 == 0 && c != 0x130 && c != 0x138) return static_cast<char16_t>(c + 1);
  return c;
}

// UTF-8 text with its control characters written visibly (\n, \t, \r, \x1b, \u009b), so that text
// from a file can neither rewrite the user's terminal nor split a line of output.
std::string Visible(std::string_view utf8);

}  // namespace qa
