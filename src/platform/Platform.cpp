/*
 * Holds the test overrides, the message handler and the collator in function-local statics, so
 * that each exists from its first use, whatever order other static objects are built in. Setters
 * assign through the same references that the readers fetch, and no lock guards those assignments.
 */
#include "platform/Platform.h"
#include "platform/PlatformPrivate.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <chrono>
#include <cstdio>

namespace platform {

QString& ModuleOverride() {
  static QString path;
  return path;
}

// An empty path stays empty: a slash added to it would turn "unknown" into the root folder.
QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

namespace {

std::function<std::uint32_t()>& TickSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

// ModuleFileName, the user folders, the user name and the settings store differ between systems:
// PlatformPosix.cpp and PlatformWin.cpp.

QString ModuleDir() {
  const QString file = ModuleFileName();
  return file.isEmpty() ? QString() : WithSlash(QFileInfo(file).absolutePath());
}

void SetModuleFileNameForTesting(const QString& path) { ModuleOverride() = path; }

const QCollator& UserCollator() {
  static const QCollator collator = [] {
    // The locale is taken once, at the first call; sort keys and direct comparisons thus follow
    // the same rules for the whole run.
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
  }();
  return collator;
}

int CompareUserLocale(QStringView a, QStringView b) { return UserCollator().compare(a, b); }

std::uint32_t TickCount() {
  if (TickSource()) return TickSource()();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits: 4294967301 ms becomes 5. Unsigned subtraction of two readings still
  // gives the right interval across one wrap.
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
