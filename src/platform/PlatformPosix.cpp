// The services of Platform.h that differ between systems, for Linux and the other POSIX systems:
// dladdr, the XDG folders and $TMPDIR, $USER, and the settings store as a file.
#include "platform/Platform.h"
#include "platform/PlatformPrivate.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {
namespace {

// A path from the environment, as the bytes the environment holds.
QByteArray EnvPathBytes(const char* name) { return qgetenv(name); }

QByteArray WithSlash(QByteArray path) {
  if (!path.isEmpty() && !path.endsWith('/')) path += '/';
  return path;
}

QByteArray HomeSubfolder(const char* xdgName, const char* fallback) {
  const QByteArray xdg = EnvPathBytes(xdgName);
  if (!xdg.isEmpty()) return xdg;
  const QByteArray home = EnvPathBytes("HOME");
  if (home.isEmpty()) return {};
  return home + '/' + fallback;
}

// The path as text for the file functions that take text. A name that does not survive the trip
// to text and back (bytes that are not valid in the locale's encoding) would name another file
// there, so such a path counts as unknown.
QString TextPath(const QByteArray& aBytes) {
  const QString text = QFile::decodeName(aBytes);
  return QFile::encodeName(text) == aBytes ? text : QString();
}

// The file behind the settings store: $XDG_CONFIG_HOME (default ~/.config)/Velto/Zorvik.conf.
QString SettingsFile() {
  const QByteArray config = HomeSubfolder("XDG_CONFIG_HOME", ".config");
  return config.isEmpty() ? QString() : TextPath(config + "/Velto/Zorvik.conf");
}

// Far beyond any settings the plug-in writes; a larger store is neither read nor rewritten.
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// The store may be used when its file is missing or a plain file of sensible size: reading a pipe
// or device put in its place would block the run or never end.
bool SettingsFileUsable(const QString& aFile) {
  if (aFile.isEmpty()) return false;
  struct stat st{};
  if (::stat(QFile::encodeName(aFile).constData(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsFileBytes;
}

}  // namespace

QString ModuleFileName() {
  if (!ModuleOverride().isEmpty()) return ModuleOverride();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QByteArray TempPathBytes() {
  const QByteArray tmp = EnvPathBytes("TMPDIR");
  if (!tmp.isEmpty()) return WithSlash(tmp);
  return WithSlash(HomeSubfolder("XDG_CACHE_HOME", ".cache"));
}

QString TempPath() { return TextPath(TempPathBytes()); }

QString AppDataPath() { return TextPath(HomeSubfolder("XDG_DATA_HOME", ".local/share")); }

QString UserName() { return qEnvironmentVariable("USER"); }

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
  const QString file = SettingsFile();
  if (!SettingsFileUsable(file)) return fallback;
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Speller"));
  return settings.value(key, fallback);
}

void WriteSetting(const QString& key, const QVariant& value) {
  const QString file = SettingsFile();
  if (!SettingsFileUsable(file)) return;
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("Speller"));
  settings.setValue(key, value);
  settings.endGroup();
  settings.sync();
}

}  // namespace platform
