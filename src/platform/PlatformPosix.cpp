// The services of Platform.h that differ between systems, for Linux and the other POSIX systems:
// dladdr, the XDG folders and $TMPDIR, $USER, and the settings store as a file (IniText.h).
#include "platform/Platform.h"
#include "platform/IniText.h"
#include "platform/Log.h"
#include "platform/PlainFile.h"
#include "platform/PlatformPrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
  struct stat st {};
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

namespace {

constexpr QStringView kSettingsGroup = u"Speller";

// The store's whole file; nullopt when it may not be used (see SettingsFileUsable) or cannot be
// read. A missing file reads as empty.
std::optional<QByteArray> ReadSettingsFile(const QString& aFile) {
  if (!SettingsFileUsable(aFile)) {
    qCDebug(lcSpeller) << "Settings store not used (no file known, not a plain file, or too large):" << aFile;
    return std::nullopt;
  }
  TReadResult read = ReadPlainFile(aFile, kMaxSettingsFileBytes);
  if (read.Status == TReadStatus::Missing) return QByteArray();
  if (read.Status != TReadStatus::Ok) {
    qCDebug(lcSpeller) << "Settings store not read:" << aFile << ":" << ReadReason(read.Status, errno);
    return std::nullopt;
  }
  return std::move(read.Bytes);
}

}  // namespace

QVariant ReadSetting(const QString& key, const QVariant& fallback) {
  const std::optional<QByteArray> bytes = ReadSettingsFile(SettingsFile());
  if (!bytes) return fallback;
  const std::optional<QString> value = IniTextValue(*bytes, kSettingsGroup, key);
  return value ? QVariant(*value) : fallback;
}

void WriteSetting(const QString& key, const QVariant& value) {
  const QString file = SettingsFile();
  const std::optional<QByteArray> bytes = ReadSettingsFile(file);
  if (!bytes) return;  // the reading has said why
  QDir().mkpath(QFileInfo(file).absolutePath());
  // The new file replaces the old one whole (through a link, as an editor would write it).
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    qCDebug(lcSpeller) << "Setting" << key << "not saved to" << file << ":" << out.errorString();
    return;
  }
  out.write(IniWithTextValue(*bytes, kSettingsGroup, key, value.toString()));
  if (!out.commit()) qCDebug(lcSpeller) << "Setting" << key << "not saved to" << file << ":" << out.errorString();
}

}  // namespace platform
