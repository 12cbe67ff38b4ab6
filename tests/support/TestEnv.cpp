#include "support/TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testenv {
namespace {

QString& RootPath() {
  static QString root;
  return root;
}

void SetEnv(const char* name, const QString& value) {
  ::setenv(name, QFile::encodeName(value).constData(), 1);
}

}  // namespace

void Isolate() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zv-test-XXXXXX";
  char* made = ::mkdtemp(tmpl.data());
  if (!made) std::abort();
  RootPath() = QString::fromLocal8Bit(made);
  const QString root = RootPath();
  for (const char* sub : {"home", "tmp", "config", "cache", "data"}) QDir().mkpath(root + u'/' + QLatin1String(sub));
  SetEnv("HOME", root + QStringLiteral("/home"));
  SetEnv("TMPDIR", root + QStringLiteral("/tmp"));
  SetEnv("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
  SetEnv("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
  SetEnv("XDG_DATA_HOME", root + QStringLiteral("/data"));
  SetEnv("XDG_RUNTIME_DIR", root + QStringLiteral("/tmp"));
  // A pinned locale: Dutch (collation, digit grouping) with UTF-8 as the system code page; when the
  // C library lacks nl_NL, the code page still reads as UTF-8.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
    ::unsetenv(name);
  ::setenv("LANG", "nl_NL.UTF-8", 1);
  if (!std::getenv("USER")) ::setenv("USER", "tester", 1);
}

QString Root() { return RootPath(); }

QString FreshDir(const QString& name) {
  static std::atomic<int> counter{0};
  const QString dir = RootPath() + QStringLiteral("/t/") + name + u'-' + QString::number(++counter);
  QDir().mkpath(dir);
  return dir;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

ScopedEnv::~ScopedEnv() {
  for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}

ScopedEnv& ScopedEnv::Set(const char* aName, const char* aValue) {
  const char* const old = std::getenv(aName);
  FSaved.emplace_back(aName, old ? std::optional<std::string>(old) : std::nullopt);
  if (aValue)
    ::setenv(aName, aValue, 1);
  else
    ::unsetenv(aName);
  return *this;
}

ScopedEnv& ScopedEnv::Set(const char* aName, const std::optional<QByteArray>& aValue) {
  return Set(aName, aValue ? aValue->constData() : nullptr);
}

QByteArray Utf16le(const char16_t* aUnits, qsizetype aCount) {
  QByteArray bytes;
  bytes.reserve(2 * aCount);
  for (qsizetype i = 0; i < aCount; ++i) {
    bytes.append(static_cast<char>(aUnits[i] & 0xFF));
    bytes.append(static_cast<char>(aUnits[i] >> 8));
  }
  return bytes;
}

QByteArray Utf16be(QStringView aText) {
  QByteArray bytes = Utf16le(aText);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

}  // namespace testenv
