// The services of Platform.h that differ between systems, for Linux and the other POSIX systems:
// dladdr, the XDG folders and $TMPDIR, $USER, and the settings store as a file.
#include "platform/Platform.h"
#include "platform/PlatformPrivate.h"

#include <QFileInfo>
#include <QSettings>
#include <dlfcn.h>

namespace platform {
namespace {

QString EnvPath(const char* name) {
  const QString value = qEnvironmentVariable(name);
  return value;
}

QString HomeSubfolder(const char* xdgName, const char* fallback) {
  const QString xdg = EnvPath(xdgName);
  if (!xdg.isEmpty()) return xdg;
  const QString home = EnvPath("HOME");
  if (home.isEmpty()) return {};
  return home + u'/' + QLatin1String(fallback);
}

}  // namespace

QString ModuleFileName() {
  if (!ModuleOverride().isEmpty()) return ModuleOverride();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QString TempPath() {
  const QString tmp = EnvPath("TMPDIR");
  if (!tmp.isEmpty()) return WithSlash(tmp);
  return WithSlash(HomeSubfolder("XDG_CACHE_HOME", ".cache"));
}

QString AppDataPath() { return HomeSubfolder("XDG_DATA_HOME", ".local/share"); }

QString UserName() { return EnvPath("USER"); }

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
  QSettings settings(QStringLiteral("Velto"), QStringLiteral("Zorvik"));
  settings.beginGroup(QStringLiteral("Speller"));
  return settings.value(key, fallback);
}

void WriteSetting(const QString& key, const QVariant& value) {
  QSettings settings(QStringLiteral("Velto"), QStringLiteral("Zorvik"));
  settings.beginGroup(QStringLiteral("Speller"));
  settings.setValue(key, value);
  settings.endGroup();
  settings.sync();
}

}  // namespace platform
