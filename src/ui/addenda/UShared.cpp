#include "ui/addenda/UShared.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

std::optional<QString>& CachedProgramName() {
  static std::optional<QString> name;
  return name;
}

std::optional<QString>& CachedUserDataDir() {
  static std::optional<QString> dir;
  return dir;
}

// The file of the running program: the process's own executable, as the kernel names it.
QString ExecutableFile() {
  // The link target is empty where there is no such entry; Qt's path then steps in, which needs an
  // application object.
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  if (!exe.isEmpty()) return exe;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

}  // namespace

QString TShared::ProgramNameOf(const QString& aExecutable) {
  // Only the last extension goes, as with "Host.exe"; "zorvik-qa" has none.
  const QString name = QFileInfo(aExecutable).completeBaseName().toLower();
  // The name becomes a folder below "Velto/": one that is no plain file name there ("" or "." would
  // be "Velto/" itself, ".." its parent) is replaced by a fixed one.
  const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                     !name.contains(u'/') && !name.contains(u'\\');
  return plain ? name : QStringLiteral("host");
}

QString TShared::ProgramName() {
  std::optional<QString>& cached = CachedProgramName();
  if (!cached) cached = ProgramNameOf(ExecutableFile());
  return *cached;
}

QString TShared::UserDataDir() {
  std::optional<QString>& cached = CachedUserDataDir();
  if (cached) return *cached;
  const QString appData = platform::AppDataPath();
  if (appData.isEmpty()) throw EVelto(QStringLiteral("UserData Directory not found"));
  QString dir = appData;
  if (!dir.endsWith(u'/')) dir += u'/';
  dir += QStringLiteral("Velto/");
  dir += ProgramName() + u'/';
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) throw EVelto(QStringLiteral("Cannot create UserData directory"));
  cached = dir;
  return dir;
}

void TShared::ResetForTesting() {
  CachedProgramName().reset();
  CachedUserDataDir().reset();
}
