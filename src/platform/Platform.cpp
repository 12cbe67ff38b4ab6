#include "platform/Platform.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>

namespace platform {
namespace {

QString& ModuleOverride() {
  static QString path;
  return path;
}

QString EnvPath(const char* name) {
  const QString value = qEnvironmentVariable(name);
  return value;
}

QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

QString HomeSubfolder(const char* xdgName, const char* fallback) {
  const QString xdg = EnvPath(xdgName);
  if (!xdg.isEmpty()) return xdg;
  const QString home = EnvPath("HOME");
  if (home.isEmpty()) return {};
  return home + u'/' + QLatin1String(fallback);
}

std::function<std::uint32_t()>& TickSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

QString ModuleFileName() {
  if (!ModuleOverride().isEmpty()) return ModuleOverride();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

QString ModuleDir() {
  const QString file = ModuleFileName();
  return file.isEmpty() ? QString() : WithSlash(QFileInfo(file).absolutePath());
}

void SetModuleFileNameForTesting(const QString& path) { ModuleOverride() = path; }

QString TempPath() {
  const QString tmp = EnvPath("TMPDIR");
  if (!tmp.isEmpty()) return WithSlash(tmp);
  return WithSlash(HomeSubfolder("XDG_CACHE_HOME", ".cache"));
}

QString AppDataPath() { return HomeSubfolder("XDG_DATA_HOME", ".local/share"); }

QString UserName() { return EnvPath("USER"); }

const QCollator& UserCollator() {
  static const QCollator collator = [] {
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
  }();
  return collator;
}

int CompareUserLocale(QStringView a, QStringView b) { return UserCollator().compare(a, b); }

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

std::uint32_t TickCount() {
  if (TickSource()) return TickSource()();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SetTickSourceForTesting(std::function<std::uint32_t()> source) { TickSource() = std::move(source); }

const QString& MessageCaption() {
  static const QString caption = QStringLiteral("Velto Zorvik SpellChecker");
  return caption;
}

void ShowMessage(const QString& caption, const QString& text, MessageKind kind) {
  if (Handler()) {
    Handler()(caption, text, kind);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
  std::fflush(stderr);
}

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

}  // namespace platform
