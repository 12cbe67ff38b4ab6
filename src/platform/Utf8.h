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

}  // namespace platform
