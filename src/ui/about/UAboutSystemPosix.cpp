// The About box's system page on Linux: /proc/cpuinfo, uname, os-release and sysinfo.
#include "ui/about/UAboutSystem.h"

#include <QFile>
#include <QSysInfo>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace about {
namespace {

// A text file of /proc (whose size reads as 0, so it is read to its end), at most 1 MB.
QString ReadProcFile(const QString& aPath) {
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(1 << 20));
}

QString KernelName() {
  struct utsname names {};
  return ::uname(&names) == 0 ? QString::fromLocal8Bit(names.sysname) : QString();
}

QString KernelRelease() {
  struct utsname names {};
  return ::uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QString();
}

// os-release's PRETTY_NAME; empty when the system has none.
QString DistributionName() { return QSysInfo::productType() == u"unknown" ? QString() : QSysInfo::prettyProductName(); }

}  // namespace

QString ProcessorLabel() {
  return ProcessorLabelText(ParseCpuInfo(ReadProcFile(QStringLiteral("/proc/cpuinfo"))),
                            QSysInfo::currentCpuArchitecture());
}

QString SystemInfoProgram() { return FindSystemInfoProgram(); }

QString SystemLabel() { return SystemLabelText(DistributionName(), KernelName(), KernelRelease()); }

TMemoryStatus ReadMemoryStatus() {
  TMemoryStatus status;
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return status;
  const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  status.TotalPhys = std::uint64_t(info.totalram) * unit;
  status.TotalPageFile = std::uint64_t(info.totalswap) * unit;
  status.AvailPageFile = std::uint64_t(info.freeswap) * unit;
  // The kernel's estimate of what can be had without swapping, page cache included, as the
  // available memory of other systems counts it; older kernels lack it.
  status.AvailPhys = ParseMemAvailable(ReadProcFile(QStringLiteral("/proc/meminfo")));
  if (status.AvailPhys == 0) status.AvailPhys = (std::uint64_t(info.freeram) + info.bufferram) * unit;
  return status;
}

}  // namespace about
