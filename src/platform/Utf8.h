#pragma once
// One code point of UTF-8, read strictly: the one reading that the host and the code-page
// conversions share, so that an invalid byte is replaced the same way everywhere.
//
// Plain C++ without Qt, so that the host can share it.

#include <cstddef>
#include <string_view>

namespace platform {

// A code point and the bytes it took; Length 0 for a byte that begins no valid sequence
// (overlong forms, surrogates and values beyond U+10FFFF included).
struct TUtf8Decoded {
  char32_t Value;
  std::size_t Length;
};

inline TUtf8Decoded DecodeUtf8At(std::string_view aBytes, std::size_t aAt) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(aBytes[i]); };
  const unsigned char lead = b(aAt);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || aAt + length > aBytes.size()) return {0, 0};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(aAt + i) & 0xC0) != 0x80) return {0, 0};
    value = value << 6 | (b(aAt + i) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, length};
}

// Decodes UTF-8 into UTF-16 at aOut, which has room for the units written (never more than
// aBytes.size()); returns their number. Each byte that begins no valid sequence becomes one U+FFFD
// and the reading goes on from the next byte, as iconv does.
inline std::size_t DecodeUtf8Into(std::string_view aBytes, char16_t* aOut) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < aBytes.size();) {
    if (const auto c = static_cast<unsigned char>(aBytes[i]); c < 0x80) {
      aOut[o++] = c;
      ++i;
      continue;
    }
    const TUtf8Decoded d = DecodeUtf8At(aBytes, i);
    if (d.Length == 0) {
      aOut[o++] = u'\uFFFD';
      ++i;
      continue;
    }
    if (d.Value >= 0x10000) {
      aOut[o++] = static_cast<char16_t>(0xD800 + ((d.Value - 0x10000) >> 10));
      aOut[o++] = static_cast<char16_t>(0xDC00 + ((d.Value - 0x10000) & 0x3FF));
    } else {
      aOut[o++] = static_cast<char16_t>(d.Value);
    }
    i += d.Length;
  }
  return o;
}

}  // namespace platform
