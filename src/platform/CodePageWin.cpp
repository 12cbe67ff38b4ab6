// Code pages on Windows: encoding names map to Windows code-page numbers, converted with
// MultiByteToWideChar and WideCharToMultiByte; the system code page is the ANSI code page (GetACP).
#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace platform {
namespace {

constexpr UINT kUtf7 = 65000;
constexpr UINT kUtf8 = 65001;
constexpr UINT kLatin1 = 28591;

std::string Upper(std::string aName) {
  // The lambda takes unsigned char because toupper is undefined for negative char values.
  std::transform(aName.begin(), aName.end(), aName.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return aName;
}

// "CP1252", "WINDOWS-1252", "IBM850" and bare numbers name a code page by its number.
UINT NumberAfter(const std::string& aName, const char* aPrefix) {
  const std::size_t n = std::strlen(aPrefix);
  // Returns 0 for no match. At most five digits may follow the prefix, so the number stays below
  // 100000: "CP1252" gives 1252, while "CP" alone gives 0.
  if (aName.compare(0, n, aPrefix) != 0 || aName.size() == n || aName.size() > n + 5) return 0;
  if (!std::all_of(aName.begin() + long(n), aName.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
  return UINT(std::strtoul(aName.c_str() + n, nullptr, 10));
}

UINT CodePageNumber(const std::string& aEncoding) {
  static const struct {
    const char* name;
    UINT codePage;
  } kNames[] = {
      {"UTF-8", kUtf8},      {"UTF8", kUtf8},        {"UTF-7", kUtf7},      {"UTF7", kUtf7},
      {"ISO-8859-1", 28591}, {"ISO8859-1", 28591},   {"LATIN1", 28591},     {"ISO-8859-2", 28592},
      {"ISO8859-2", 28592},  {"ISO-8859-3", 28593},  {"ISO8859-3", 28593},  {"ISO-8859-4", 28594},
      {"ISO8859-4", 28594},  {"ISO-8859-5", 28595},  {"ISO8859-5", 28595},  {"ISO-8859-6", 28596},
      {"ISO8859-6", 28596},  {"ISO-8859-7", 28597},  {"ISO8859-7", 28597},  {"ISO-8859-8", 28598},
      {"ISO8859-8", 28598},  {"ISO-8859-9", 28599},  {"ISO8859-9", 28599},  {"ISO-8859-13", 28603},
      {"ISO8859-13", 28603}, {"ISO-8859-15", 28605}, {"ISO8859-15", 28605}, {"KOI8-R", 20866},
      {"KOI8-U", 21866},     {"US-ASCII", 20127},    {"ASCII", 20127},
  };
  const std::string name = Upper(aEncoding);
  for (const auto& n : kNames)
    if (name == n.name) return n.codePage;
  for (const char* prefix : {"CP", "WINDOWS-", "IBM", ""})
    if (const UINT cp = NumberAfter(name, prefix)) return cp;
  return 0;
}

// Zero must be refused here: the conversion functions read it as CP_ACP, so an unknown name would
// silently use the ANSI code page.
bool Usable(UINT aCodePage) { return aCodePage != 0 && IsValidCodePage(aCodePage); }

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Lone surrogates become '?', as a code page that cannot hold a character writes its default one.
std::u16string WithoutLoneSurrogates(std::u16string_view aText) {
  std::u16string text(aText);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A valid pair is stepped over whole, so its low half is not taken for a lone one. D83D DE00
    // stays as it is; D83D followed by "A" becomes "?A". The length never changes.
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      text[i] = u'?';
    }
  }
  return text;
}

std::u16string Latin1(std::string_view aBytes) {
  std::u16string text;
  text.reserve(aBytes.size());
  for (const char c : aBytes) text.push_back(static_cast<unsigned char>(c));
  return text;
}

}  // namespace

const std::string& SystemCodePage() {
  static const std::string codePage = [] {
    const UINT acp = GetACP();
    // The "CP" form is one that CodePageNumber turns back into the same number.
    return acp == kUtf8 ? std::string("UTF-8") : "CP" + std::to_string(acp);
  }();
  return codePage;
}

bool IsKnownCodePage(const std::string& encoding) { return Usable(CodePageNumber(encoding)); }

std::u16string DecodeCodePage(std::string_view bytes, const std::string& encoding) {
  const UINT cp = CodePageNumber(encoding);
  // Latin-1 needs no system call, since each byte equals its code point. Unknown encodings share
  // this path, which cannot fail.
  if (!Usable(cp) || cp == kLatin1) return Latin1(bytes);
  if (bytes.empty()) return {};
  const int inLength = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX / 2));
  // The first call only measures, and the second fills a buffer of exactly that size. Flags of 0
  // make Windows substitute invalid bytes instead of rejecting the whole text.
  const int n = MultiByteToWideChar(cp, 0, bytes.data(), inLength, nullptr, 0);
  if (n <= 0) return Latin1(bytes);
  std::u16string text(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(cp, 0, bytes.data(), inLength, reinterpret_cast<wchar_t*>(text.data()), n);
  return text;
}

std::string EncodeCodePage(std::u16string_view text, const std::string& encoding) {
  UINT cp = CodePageNumber(encoding);
  if (!Usable(cp)) cp = kUtf8;
  if (text.empty()) return {};
  // Cleaned beforehand because the UTF-8 conversion accepts no default character and would write
  // U+FFFD for a lone surrogate, where the other code pages give '?'.
  const std::u16string clean = WithoutLoneSurrogates(text);
  // For UTF-8 and UTF-7 Windows fails the call when a default character or the best-fit flag is
  // passed, so both are left out.
  const bool unicode = cp == kUtf8 || cp == kUtf7;
  // No "best fit": a character the code page lacks becomes '?', never a look-alike letter.
  const DWORD flags = unicode ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = unicode ? nullptr : "?";
  const auto* wide = reinterpret_cast<const wchar_t*>(clean.data());
  const int inLength = static_cast<int>(std::min<std::size_t>(clean.size(), INT_MAX / 4));
  const int n = WideCharToMultiByte(cp, flags, wide, inLength, nullptr, 0, fallback, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(cp, flags, wide, inLength, out.data(), n, fallback, nullptr);
  return out;
}

}  // namespace platform
