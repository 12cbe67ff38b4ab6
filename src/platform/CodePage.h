#pragma once
// Conversions between UTF-16 and 8-bit code pages, by encoding name (iconv). The "system code page"
// is the codeset of the user's locale, the counterpart of the Windows ANSI code page.
//
// The std:: forms use no Qt, so that a plain C++ host can share them.

#include <string>
#include <string_view>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QString>
#endif

namespace platform {

// The codeset of the user's locale (from LC_ALL, LC_CTYPE or LANG), as iconv names it. A plain
// ASCII locale ("C", "POSIX") yields "UTF-8", its superset, so no text is lost.
const std::string& SystemCodePage();

// Decodes bytes in `encoding` to UTF-16. Undecodable bytes become U+FFFD; an unknown encoding decodes
// as Latin-1, so a decode never fails.
std::u16string DecodeCodePage(std::string_view bytes, const std::string& encoding);

// Encodes UTF-16 to `encoding`. Characters the code page cannot hold become '?', as the Windows
// conversion writes its default character. An unknown encoding encodes as UTF-8.
std::string EncodeCodePage(std::u16string_view text, const std::string& encoding);

// True when iconv knows the encoding in both directions.
bool IsKnownCodePage(const std::string& encoding);

#ifdef QT_CORE_LIB
QString FromCodePage(QByteArrayView bytes, const std::string& encoding);
QByteArray ToCodePage(QStringView text, const std::string& encoding);
inline QString FromSystemCodePage(QByteArrayView bytes) { return FromCodePage(bytes, SystemCodePage()); }
inline QByteArray ToSystemCodePage(QStringView text) { return ToCodePage(text, SystemCodePage()); }
#endif

}  // namespace platform
