// The About box's system page on Windows: the processor from GetNativeSystemInfo, the version
// from RtlGetVersion (GetVersionEx reports the version the program was built for), the memory
// from GlobalMemoryStatusEx.
#include "ui/about/UAboutSystem.h"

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
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return version;
  version.PlatformId = info.dwPlatformId;
  version.Major = info.dwMajorVersion;
  version.Minor = info.dwMinorVersion;
  version.Build = info.dwBuildNumber;
  version.ProductType = info.wProductType;
  version.ServicePack = QString::fromWCharArray(info.szCSDVersion);
  return version;
}

}  // namespace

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
