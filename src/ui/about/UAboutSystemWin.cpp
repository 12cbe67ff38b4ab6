// The About box's system page on Windows: the processor from GetNativeSystemInfo, the version
// from RtlGetVersion (GetVersionEx reports the version the program was built for), the memory
// from GlobalMemoryStatusEx; the system-information program from the registry or the system folder.
#include "ui/about/UAboutSystem.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include <windows.h>

namespace about {
namespace {

using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);

TWindowsVersion ReadWindowsVersion() {
  TWindowsVersion version;
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return version;
  version.PlatformId = info.dwPlatformId;
  version.Major = info.dwMajorVersion;
  version.Minor = info.dwMinorVersion;
  version.Build = info.dwBuildNumber;
  version.ProductType = info.wProductType;
  version.ServicePack = QString::fromWCharArray(info.szCSDVersion);
  return version;
}

// The string value "Path" of HKLM\Software\Microsoft\Shared Tools\MSInfo, opened for reading
// only; empty on any failure.
QString RegisteredSystemInfoProgram() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Shared Tools\\MSInfo", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  std::wstring value(MAX_PATH + 1, L'\0');
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  if (status == ERROR_MORE_DATA && size < 65536) {
    value.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
  if (type == REG_EXPAND_SZ) {
    std::wstring expanded(32768, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (n == 0 || n > expanded.size()) return {};
    expanded.resize(n - 1);  // n counts the terminator
    value = expanded;
  }
  return QString::fromStdWString(value).trimmed();
}

// The system folder with a trailing '\\' (read into 261 characters); empty when unknown.
QString SystemFolder() {
  wchar_t folder[261];
  const UINT n = GetSystemDirectoryW(folder, 261);
  if (n == 0 || n >= 261) return {};
  return QString::fromWCharArray(folder, static_cast<qsizetype>(n)) + u'\\';
}

}  // namespace

QString SystemInfoProgram() {
  const QString registered = RegisteredSystemInfoProgram();
  if (!registered.isEmpty()) return registered;
  const QString system = SystemFolder();
  if (system.isEmpty()) return {};
  for (const char* name : {"MSInfo32.exe", "WINMSD.EXE"}) {
    const QString program = system + QLatin1String(name);
    if (QFileInfo(program).isFile()) return program;
  }
  return {};
}

QString ProcessorLabel() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return ProcessorText(info.wProcessorLevel, info.wProcessorRevision);
}

QString SystemLabel() { return WindowsVersionText(ReadWindowsVersion()); }

TMemoryStatus ReadMemoryStatus() {
  TMemoryStatus status;
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory);
  if (!GlobalMemoryStatusEx(&memory)) return status;
  status.TotalPhys = memory.ullTotalPhys;
  status.AvailPhys = memory.ullAvailPhys;
  status.TotalPageFile = memory.ullTotalPageFile;
  status.AvailPageFile = memory.ullAvailPageFile;
  return status;
}

}  // namespace about
