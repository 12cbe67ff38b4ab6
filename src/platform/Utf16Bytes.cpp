/*
 * Picks a decoder for a text's bytes from their leading mark.
 */
#include "platform/Utf16Bytes.h"

#include "platform/CodePage.h"

namespace platform {

QString DecodeMarkedText(QByteArrayView aBytes) {
  const TByteOrderMark mark = SniffByteOrderMark(std::string_view(aBytes.data(), static_cast<size_t>(aBytes.size())));
  // The bytes FF FE 41 00 have a 2-byte mark; the remaining 41 00 decode to "A".
  const QByteArrayView rest = aBytes.sliced(static_cast<qsizetype>(mark.Length));
  switch (mark.Encoding) {
    case TMarkedEncoding::Utf8: return QString::fromUtf8(rest);
    case TMarkedEncoding::Utf16LE: return FromUtf16Bytes(rest, false);
    case TMarkedEncoding::Utf16BE: return FromUtf16Bytes(rest, true);
    case TMarkedEncoding::None: break;
  }
  // Without a mark, Length is 0 and all bytes are text.
  return FromSystemCodePage(aBytes);
}

}  // namespace platform
