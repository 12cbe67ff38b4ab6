// The services of Platform.h that differ between systems, for Windows: the module's own file, the
// user's temporary and roaming application-data folders, the login name, and the settings store
// under the registry key HKEY_CURRENT_USER\Software\Velto\Zorvik\Speller.
#include "platform/Platform.h"
#include "platform/IniText.h"
#include "platform/PlatformPrivate.h"

#include <QDir>
#include <QSettings>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <lmcons.h>
#include <shlobj.h>

namespace platform {
namespace {

QString FromWide(const wchar_t* aText, std::size_t aLength) {
  return QString::fromWCharArray(aText, static_cast<qsizetype>(aLength));
}

// The file of the module that holds this code (the plug-in DLL, or the program for a static link).
QString OwnModuleFile() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnModuleFile), &module))
    return {};
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return QDir::fromNativeSeparators(FromWide(buffer.data(), n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// QSettings' native format on Windows is the registry: HKCU\Software\Velto\Zorvik.
std::unique_ptr<QSettings> OpenStore() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velto"),
                                     QStringLiteral("Zorvik"));
}

}  // namespace

QString ModuleFileName() {
  if (!ModuleOverride().isEmpty()) return ModuleOverride();
  return OwnModuleFile();
}

QString TempPath() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH + 1) return {};
  return WithSlash(QDir::fromNativeSeparators(FromWide(buffer, n)));
}

// The file calls of PosixAt.h take UTF-8 names.
QByteArray TempPathBytes() { return TempPath().toUtf8(); }

QString AppDataPath() {
  wchar_t buffer[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return QDir::fromNativeSeparators(QString::fromWCharArray(buffer));
}

QString UserName() {
  wchar_t buffer[UNLEN + 1];
  DWORD size = UNLEN + 1;
  if (!GetUserNameW(buffer, &size) || size == 0) return {};
  return FromWide(buffer, size - 1);  // size counts the terminator
}

// The value is read as the registry holds it, and only as a text (REG_SZ): QSettings would turn a
// text that it takes for a typed value ("@Variant(...)") into a variant, with no bound on its
// nesting or on the sizes it claims. Such a value, or a value of another kind, counts as absent.
QVariant ReadSetting(const QString& key, const QVariant& fallback) {
  constexpr DWORD kMaxValueBytes = 1024 * 1024;
  const std::wstring name = key.toStdWString();
  const wchar_t* const subKey = L"Software\\Velto\\Zorvik\\Speller";
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, subKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes > kMaxValueBytes)
    return fallback;
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, subKey, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS)
    return fallback;
  const std::optional<QString> text = StoredText(QString::fromWCharArray(buffer.data()));
  return text ? QVariant(*text) : fallback;
}

void WriteSetting(const QString& key, const QVariant& value) {
  const std::unique_ptr<QSettings> settings = OpenStore();
  settings->setValue(QStringLiteral("Speller/") + key, value);
  settings->sync();
}

}  // namespace platform
