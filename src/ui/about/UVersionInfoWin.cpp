// The version block of a file on Windows: its VERSIONINFO resource, read with
// GetFileVersionInfoW and queried with VerQueryValueW into the same entries as the block of the
// other systems, so that the rest of UVersionInfo is shared.
#include "ui/about/UVersionInfo.h"
#include "ui/about/UVersionInfoReader.h"
#include "platform/Log.h"

#include <QDir>
#include <vector>

#include <windows.h>

namespace {

// A value of the resource: bytes, or (for strings) UTF-8 without the terminator.
std::optional<QByteArray> QueryValue(const std::vector<char>& aBlock, const QString& aPath, bool aString) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(aBlock.data(), reinterpret_cast<LPCWSTR>(aPath.utf16()), &value, &length) || !value)
    return std::nullopt;
  if (!aString) return QByteArray(static_cast<const char*>(value), qsizetype(length));
  const auto* text = static_cast<const wchar_t*>(value);
  qsizetype n = 0;
  while (n < qsizetype(length) && text[n]) ++n;
  return QString::fromWCharArray(text, n).toUtf8();
}

}  // namespace

std::optional<TVersionResource> TVersionResource::FromFile(const QString& aFileName) {
  try {
    const QString native = QDir::toNativeSeparators(aFileName);
    const auto* name = reinterpret_cast<LPCWSTR>(native.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0) return std::nullopt;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(name, 0, size, block.data())) return std::nullopt;
    QList<QPair<QString, QByteArray>> entries;
    const auto add = [&](const QString& aPath, bool aString) {
      if (const std::optional<QByteArray> value = QueryValue(block, aPath, aString)) entries.append({aPath, *value});
    };
    add(QStringLiteral("\\"), false);
    const QString translationPath = QStringLiteral("\\VarFileInfo\\Translation");
    add(translationPath, false);
    const std::optional<QByteArray> translation = QueryValue(block, translationPath, false);
    if (translation && translation->size() >= 4) {
      const versioninfo::TReader r(*translation);
      const auto hex4 = [](quint64 aValue) { return QString::number(aValue, 16).rightJustified(4, u'0').toUpper(); };
      const QString table = QStringLiteral("\\StringFileInfo\\") + hex4(r.Get(0, 2)) + hex4(r.Get(2, 2)) + u'\\';
      for (const char* key : {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                              "OriginalFilename", "ProductName", "ProductVersion", "Comments"})
        add(table + QLatin1String(key), true);
    }
    return Parse(Build(entries));
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Version not read from" << aFileName << ":" << platform::CaughtReason();
    return std::nullopt;
  }
}
