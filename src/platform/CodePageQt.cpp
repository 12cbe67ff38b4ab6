// The Qt forms of the code-page conversions over the plain C++ ones (CodePagePosix.cpp and
// CodePageWin.cpp), which the host shares.
#include "platform/CodePage.h"

namespace platform {

QString FromCodePage(QByteArrayView bytes, const std::string& encoding) {
  const std::u16string text =
      DecodeCodePage(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())), encoding);
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QByteArray ToCodePage(QStringView text, const std::string& encoding) {
  const std::string bytes = EncodeCodePage(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())), encoding);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace platform
