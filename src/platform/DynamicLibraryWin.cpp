#include "platform/DynamicLibrary.h"

#include <QDir>

#include <windows.h>

namespace platform {
namespace {

QString LastErrorText() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  QString message = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(code);
  if (text) LocalFree(text);
  return message;
}

}  // namespace

void* LoadSharedLibrary(const QString& aPath, QString* aError) {
  const QString native = QDir::toNativeSeparators(aPath);
  // A library named with its folder finds its own dependencies there first.
  const DWORD flags = native.contains(u'\\') ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  HMODULE module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, flags);
  if (!module && aError) *aError = LastErrorText();
  return reinterpret_cast<void*>(module);
}

void* SharedLibrarySymbol(void* aLibrary, const char* aName) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(aLibrary), aName));
}

void FreeSharedLibrary(void* aLibrary) { FreeLibrary(static_cast<HMODULE>(aLibrary)); }

QByteArray PathForCLibrary(const QString& aPath) {
  const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QDir(aPath).absolutePath()));
  if (absolute.startsWith(QLatin1String("\\\\"))) return absolute.toUtf8();  // already \\?\ or a share
  return "\\\\?\\" + absolute.toUtf8();
}

}  // namespace platform
