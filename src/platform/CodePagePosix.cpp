#include "platform/CodePage.h"

#include "platform/Utf16Bytes.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One iconv descriptor for one conversion, closed on every path.
class Iconv {
public:
  Iconv(const std::string& to, const std::string& from) : fHandle(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(fHandle);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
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
  std::string codeset = loc ? nl_langinfo_l(CODESET, loc) : "UTF-8";
  if (loc) freelocale(loc);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") codeset = "UTF-8";
  return codeset;
}

// ---- Direct conversions ----------------------------------------------------------------------------------
// The system code page is converted for every text a host hands over, so the usual code pages go
// without opening iconv each time: UTF-8 by hand, and single-byte code pages through tables made
// once with iconv itself. Both give exactly what iconv gives, replacements included.

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameAsciiIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsUtf8(const std::string& encoding) {
  return SameAsciiIgnoringCase(encoding, "UTF-8") || SameAsciiIgnoringCase(encoding, "UTF8");
}

// The stateless code pages of one byte per character that systems name as their codeset. The
// Windows pages for Hebrew and Vietnamese are left to iconv: it combines characters there.
bool IsSingleByteName(const std::string& encoding) {
  for (const char* prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-"})
    if (StartsWithIgnoringCase(encoding, prefix)) return true;
  for (const char* prefix : {"CP125", "WINDOWS-125"})
    if (StartsWithIgnoringCase(encoding, prefix) && encoding.size() == std::string_view(prefix).size() + 1)
      return std::string_view("0123467").find(encoding.back()) != std::string_view::npos;
  return SameAsciiIgnoringCase(encoding, "KOI8-R") || SameAsciiIgnoringCase(encoding, "KOI8-U");
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  text.resize(DecodeUtf8Into(bytes, text.data()));
  return text;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A lone surrogate becomes '?', as in every other code page.
std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back('?');
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// One single-byte code page as iconv converts it, one character at a time; each direction is
// made on its first use. A code page that turns out not to be one byte per character has no
// table and goes through iconv.
class TSingleByteTables {
public:
  explicit TSingleByteTables(std::string encoding) : fEncoding(std::move(encoding)) {}

  // Null when the code page is no single-byte one.
  const std::u16string* Decoding() {
    std::call_once(fDecodeOnce, [this] { MakeDecoding(); });
    return fDecode.empty() ? nullptr : &fDecode;
  }
  // The byte of each UTF-16 unit, -1 where the code page has none; null as above.
  const std::vector<short>* Encoding() {
    std::call_once(fEncodeOnce, [this] { MakeEncoding(); });
    return fEncode.empty() ? nullptr : &fEncode;
  }

private:
  // iconv's output for one input unit: the output bytes, or nothing when the unit is invalid
  // or cannot be converted; false when iconv needs more input (no single-byte code page).
  static bool ConvertOne(const Iconv& cd, const char* in, size_t inLeft, std::string& out, bool& bad) {
    char buffer[16];
    char* src = const_cast<char*>(in);
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    bad = iconv(cd.get(), &src, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1);
    if (bad && errno != EILSEQ) return false;
    iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
    out.assign(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

  void MakeDecoding() {
    const Iconv cd("UTF-16LE", fEncoding);
    if (!cd.ok()) return;
    std::u16string table(256, kReplacement);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      std::string out;
      bool bad = false;
      if (!ConvertOne(cd, &byte, 1, out, bad)) return;
      if (bad) continue;
      if (out.size() != 2) return;
      table[static_cast<size_t>(b)] = DecodeUtf16(out)[0];
    }
    fDecode = std::move(table);
  }

  void MakeEncoding() {
    const Iconv cd(fEncoding, "UTF-16LE");
    if (!cd.ok()) return;
    std::vector<short> table(0x10000, -1);
    for (unsigned u = 0; u < 0x10000; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue;  // never a character on its own
      const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      std::string out;
      bool bad = false;
      if (!ConvertOne(cd, in, 2, out, bad)) return;
      if (bad) continue;
      if (out.size() != 1) return;
      table[u] = static_cast<unsigned char>(out[0]);
    }
    fEncode = std::move(table);
  }

  const std::string fEncoding;
  std::once_flag fDecodeOnce, fEncodeOnce;
  std::u16string fDecode;
  std::vector<short> fEncode;
};

// The tables of a single-byte code page, kept for the process; null for any other encoding.
TSingleByteTables* SingleByteTables(const std::string& encoding) {
  if (!IsSingleByteName(encoding)) return nullptr;
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TSingleByteTables>, std::less<>> tables;
  const std::lock_guard guard(lock);
  std::unique_ptr<TSingleByteTables>& entry = tables[encoding];
  if (!entry) entry = std::make_unique<TSingleByteTables>(encoding);
  return entry.get();
}

std::u16string DecodeWithIconv(std::string_view bytes, const std::string& encoding) {
  const Iconv cd("UTF-16LE", encoding);
  if (!cd.ok()) return Latin1(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  Convert(cd, bytes.data(), bytes.size(), out, [](std::string& o) {
    o.push_back(static_cast<char>(kReplacement & 0xFF));
    o.push_back(static_cast<char>(kReplacement >> 8));
    return size_t{1};
  });
  return DecodeUtf16(out);
}

std::string EncodeWithIconv(std::u16string_view text, const std::string& encoding) {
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
  if (IsUtf8(encoding)) return DecodeUtf8(bytes);
  if (TSingleByteTables* const tables = SingleByteTables(encoding))
    if (const std::u16string* const table = tables->Decoding()) {
      std::u16string text(bytes.size(), u'\0');
      for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = (*table)[static_cast<unsigned char>(bytes[i])];
      return text;
    }
  return DecodeWithIconv(bytes, encoding);
}

std::string EncodeCodePage(std::u16string_view text, const std::string& encoding) {
  if (IsUtf8(encoding)) return EncodeUtf8(text);
  if (TSingleByteTables* const tables = SingleByteTables(encoding))
    if (const std::vector<short>* const table = tables->Encoding()) {
      std::string out;
      out.reserve(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        // iconv drops the tag characters (U+E0000 to U+E007F) that a code page cannot hold.
        if (text[i] == 0xDB40 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDC7F) {
          ++i;
          continue;
        }
        const short b = (*table)[text[i]];
        out.push_back(b >= 0 ? static_cast<char>(b) : '?');
      }
      return out;
    }
  return EncodeWithIconv(text, encoding);
}

}  // namespace platform
