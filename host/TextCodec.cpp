#include "TextCodec.h"

#include "platform/CodePage.h"

namespace qa {

std::u16string FromUtf8(std::string_view bytes) { return platform::DecodeCodePage(bytes, "UTF-8"); }

std::string ToUtf8(std::u16string_view text) { return platform::EncodeCodePage(text, "UTF-8"); }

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

}  // namespace qa
