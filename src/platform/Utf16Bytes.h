#pragma once
// UTF-16 text as bytes: code units stored low byte first (or high byte first), and text files that
// name their encoding by a byte-order mark. Every reader and writer of UTF-16 files and the code-page
// conversions use these, so the byte order is worked out in one place.
//
// The std:: forms use no Qt, so that a plain C++ host can share them.

#include <cstddef>
#include <string>
#include <string_view>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#endif

namespace platform {

// Decodes aUnits code units from 2 * aUnits bytes.
inline void DecodeUtf16Units(const char* aBytes, std::size_t aUnits, char16_t* aOut, bool aBigEndian) {
  const auto* in = reinterpret_cast<const unsigned char*>(aBytes);
  for (std::size_t i = 0; i < aUnits; ++i) {
    const unsigned lo = in[2 * i + (aBigEndian ? 1 : 0)];
    const unsigned hi = in[2 * i + (aBigEndian ? 0 : 1)];
    aOut[i] = static_cast<char16_t>(lo | (hi << 8));
  }
}

// Encodes aUnits code units as 2 * aUnits bytes, low byte first.
inline void EncodeUtf16leUnits(const char16_t* aText, std::size_t aUnits, char* aOut) {
  for (std::size_t i = 0; i < aUnits; ++i) {
    aOut[2 * i] = static_cast<char>(aText[i] & 0xFF);
    aOut[2 * i + 1] = static_cast<char>(aText[i] >> 8);
  }
}

// The text of UTF-16 bytes; an odd last byte is ignored.
inline std::u16string DecodeUtf16(std::string_view aBytes, bool aBigEndian = false) {
  std::u16string text(aBytes.size() / 2, u'\0');
  DecodeUtf16Units(aBytes.data(), text.size(), text.data(), aBigEndian);
  return text;
}

inline std::string EncodeUtf16le(std::u16string_view aText) {
  std::string bytes(aText.size() * 2, '\0');
  EncodeUtf16leUnits(aText.data(), aText.size(), bytes.data());
  return bytes;
}

// The encodings a byte-order mark names; without a mark a file is in the system code page.
enum class TMarkedEncoding { None, Utf8, Utf16LE, Utf16BE };

struct TByteOrderMark {
  TMarkedEncoding Encoding = TMarkedEncoding::None;
  std::size_t Length = 0;  // the mark's bytes
};

inline TByteOrderMark SniffByteOrderMark(std::string_view aHead) {
  if (aHead.substr(0, 3) == "\xEF\xBB\xBF") return {TMarkedEncoding::Utf8, 3};
  if (aHead.substr(0, 2) == "\xFF\xFE") return {TMarkedEncoding::Utf16LE, 2};
  if (aHead.substr(0, 2) == "\xFE\xFF") return {TMarkedEncoding::Utf16BE, 2};
  return {};
}

#ifdef QT_CORE_LIB
inline QString FromUtf16Bytes(QByteArrayView aBytes, bool aBigEndian = false) {
  QString text(aBytes.size() / 2, Qt::Uninitialized);
  DecodeUtf16Units(aBytes.data(), static_cast<std::size_t>(text.size()), reinterpret_cast<char16_t*>(text.data()),
                   aBigEndian);
  return text;
}

inline QByteArray ToUtf16leBytes(QStringView aText) {
  QByteArray bytes(aText.size() * 2, Qt::Uninitialized);
  EncodeUtf16leUnits(reinterpret_cast<const char16_t*>(aText.utf16()), static_cast<std::size_t>(aText.size()),
                     bytes.data());
  return bytes;
}

// A text file's content: UTF-8, UTF-16 LE or UTF-16 BE by its byte-order mark (which is dropped),
// else the system code page.
QString DecodeMarkedText(QByteArrayView aBytes);
#endif

}  // namespace platform
