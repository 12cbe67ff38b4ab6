/*
 * Asks xdg-mime for the default application of a file's type before the file goes to Qt's opener.
 * A question that cannot be put or ends in failure counts as yes; only a normal run of xdg-mime
 * that prints nothing keeps the file from the opener.
 */
#include "ui/UDesktopOpen.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

bool DesktopHasApplicationFor(const QString& aPath) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  Q_UNUSED(aPath);
  return true;
#else
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) {
    qCDebug(platform::lcSpeller) << "Desktop not asked for an application: no xdg-mime";
    return true;
  }
  // The type comes from the file name alone; the content is not read.
  const QString type = QMimeDatabase().mimeTypeForFile(aPath, QMimeDatabase::MatchExtension).name();
  QProcess process;
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
  // False also when xdg-mime did not start. One that hangs is killed and waited for, about four
  // seconds in all.
  if (!process.waitForFinished(3000)) {
    qCDebug(platform::lcSpeller) << "Desktop not asked for an application: xdg-mime" << process.errorString();
    process.kill();
    process.waitForFinished(1000);
    return true;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    qCDebug(platform::lcSpeller) << "Desktop not asked for an application: xdg-mime ended with" << process.exitCode();
    return true;
  }
  return !process.readAllStandardOutput().trimmed().isEmpty();
#endif
}

bool OpenWithDesktopApplication(const QString& aPath) {
  return DesktopHasApplicationFor(aPath) && QDesktopServices::openUrl(QUrl::fromLocalFile(aPath));
}

}  // namespace ui
