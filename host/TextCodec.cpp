#include "TextCodec.h"

#include "platform/CodePage.h"
#include "platform/Utf16Bytes.h"
#include "platform/Utf8.h"

#include <cstdio>

namespace qa {

// By hand rather than through iconv: the result is sized exactly, which keeps a large input's
// peak memory down, and every invalid byte becomes one U+FFFD.
std::size_t TUtf16Counter::UnitsBefore(std::size_t at) {
  while (FByte < at && FByte < FBytes.size()) {
    const platform::TUtf8Decoded d = platform::DecodeUtf8At(FBytes, FByte);
    FUnits += d.Value >= 0x10000 ? 2 : 1;
    FByte += d.Length ? d.Length : 1;
  }
  return FUnits;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out(TUtf16Counter(bytes).UnitsBefore(bytes.size()), u'\0');
  out.resize(platform::DecodeUtf8Into(bytes, out.data()));
  return out;
}

// By hand, sized exactly; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : char32_t(u));
    }
  }
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out = ToUtf8(platform::DecodeUtf16(bytes, bigEndian));  // a lone surrogate becomes U+FFFD
  if (bytes.size() % 2) AppendUtf8(out, 0xFFFD);
  return out;
}

std::u16string ReadText16(const char16_t* text, std::size_t limit) {
  if (!text) return {};
  std::size_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return std::u16string(text, n);
}

std::string ReadText8(const char* text, std::size_t limit) {
  if (!text) return {};
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return std::string(text, n);
}

std::string Visible(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char buffer[8];
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // A C1 control (U+0080..U+009F): CSI among them starts a terminal sequence of its own.
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(utf8[++i]));
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace qa
