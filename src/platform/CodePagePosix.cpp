/*
 * Converts text between UTF-16 and a named encoding through iconv, and finds the codeset of the
 * user's locale. Decoding and encoding each open a descriptor for the one call and run the same
 * Convert loop, passing a callback that writes the replacement, so bad input never ends a
 * conversion early. UTF-16LE is named with its byte order because plain UTF-16 may add or expect a
 * byte-order mark.
 */
#include "platform/CodePage.h"

#include "platform/Utf16Bytes.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One iconv descriptor for one conversion, closed on every path.
class Iconv {
public:
  Iconv(const std::string& to, const std::string& from) : fHandle(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() { if (ok()) iconv_close(fHandle); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as -1, not null, so the destructor must test this before closing.
  bool ok() const { return fHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return fHandle; }
private:
  iconv_t fHandle;
};

// Runs iconv over `in` into `out`; on an invalid or unconvertible input unit calls onBad(), which
// appends a replacement to `out` and returns how many input bytes to skip.
template <typename OnBad>
void Convert(const Iconv& cd, const char* in, size_t inLeft, std::string& out, OnBad onBad) {
  char buffer[4096];
  auto* src = const_cast<char*>(in);
  while (inLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd.get(), &src, &inLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    // The buffer filled up first. src and inLeft already stand past the converted part, so the
    // next round simply goes on.
    if (errno == E2BIG) continue;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    // A sequence cut off at the end of the input also lands here; the minimum keeps inLeft from
    // wrapping below zero.
    const size_t skip = std::min(inLeft, onBad(out));
    src += skip;
    inLeft -= skip;
  }
  // A call without input writes the closing shift sequence that stateful encodings such as
  // ISO-2022-JP need.
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<size_t>(dst - buffer));
}

std::u16string Latin1(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char c : bytes) text.push_back(static_cast<unsigned char>(c));
  return text;
}

std::string ReadSystemCodePage() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  // The codeset text belongs to the locale object, so it is copied before freelocale.
  std::string codeset = loc ? nl_langinfo_l(CODESET, loc) : "UTF-8";
  if (loc) freelocale(loc);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII")
    codeset = "UTF-8";
  return codeset;
}

}  // namespace

const std::string& SystemCodePage() {
  // Read once, on first use; later locale changes have no effect.
  static const std::string codePage = ReadSystemCodePage();
  return codePage;
}

bool IsKnownCodePage(const std::string& encoding) {
  const Iconv to("UTF-16LE", encoding);
  const Iconv from(encoding, "UTF-16LE");
  return to.ok() && from.ok();
}

std::u16string DecodeCodePage(std::string_view bytes, const std::string& encoding) {
  const Iconv cd("UTF-16LE", encoding);
  if (!cd.ok()) return Latin1(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  Convert(cd, bytes.data(), bytes.size(), out, [](std::string& o) {
    // Low byte first, to match the UTF-16LE output: FD, then FF.
    o.push_back(static_cast<char>(kReplacement & 0xFF));
    o.push_back(static_cast<char>(kReplacement >> 8));
    return size_t{1};
  });
  return DecodeUtf16(out);
}

std::string EncodeCodePage(std::u16string_view text, const std::string& encoding) {
  const std::string in = EncodeUtf16le(text);
  Iconv cd(encoding, "UTF-16LE");
  const Iconv fallback("UTF-8", "UTF-16LE");
  const Iconv& use = cd.ok() ? cd : fallback;
  std::string out;
  out.reserve(text.size());
  // A code unit the target cannot hold, or a lone surrogate, becomes '?'.
  Convert(use, in.data(), in.size(), out, [](std::string& o) {
    o.push_back('?');
    return size_t{2};
  });
  return out;
}

}  // namespace platform
