/*
 * Builds the private surroundings a test process runs in and undoes temporary changes to them.
 * Isolate makes one new root folder, keeps its path in a function-local static and points the
 * home, temporary and XDG variables below it; Root and FreshDir read that path, so Isolate has to
 * run first. The scoped helpers change the environment, a folder's mode or a thread's capabilities
 * and put them back in their destructors. ScopedDesktopDefault combines the other pieces: a fresh
 * folder, a written script and a ScopedEnv that puts the folder first on PATH.
 */
#include "support/TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#ifdef _WIN32
// The few POSIX calls of the test environment, for the Windows build of the tests.
#include <direct.h>
namespace {
// The third argument is ignored, so an existing value is replaced whatever the caller passes. An
// empty value removes the variable, because _putenv_s works that way.
int setenv(const char* aName, const char* aValue, int) { return _putenv_s(aName, aValue); }
int unsetenv(const char* aName) { return _putenv_s(aName, ""); }
// _mktemp_s fills in the X characters in place and wants the buffer size with the terminating NUL,
// hence the + 1.
char* mkdtemp(char* aTemplate) {
  return _mktemp_s(aTemplate, std::strlen(aTemplate) + 1) == 0 && _mkdir(aTemplate) == 0 ? aTemplate : nullptr;
}
}  // namespace
#endif

namespace testenv {
namespace {

QString& RootPath() {
  static QString root;
  return root;
}

void SetEnv(const char* name, const QString& value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }

}  // namespace

void Isolate() {
  const char* base = std::getenv("TMPDIR");
#ifdef _WIN32
  if (!base || !*base) base = std::getenv("TEMP");
#endif
  // An empty TMPDIR counts as unset. The path is a std::string of its own because mkdtemp writes
  // the final name into the buffer.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zv-test-XXXXXX";
  char* made = ::mkdtemp(tmpl.data());
  // Without a private root the tests would work in the user's real folders, so the process stops
  // here.
  if (!made) std::abort();
  RootPath() = QDir::fromNativeSeparators(QString::fromLocal8Bit(made));
  const QString root = RootPath();
  for (const char* sub : {"home", "tmp", "config", "cache", "data"}) QDir().mkpath(root + u'/' + QLatin1String(sub));
  SetEnv("HOME", root + QStringLiteral("/home"));
  SetEnv("TMPDIR", root + QStringLiteral("/tmp"));
  SetEnv("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
  SetEnv("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
  SetEnv("XDG_DATA_HOME", root + QStringLiteral("/data"));
  SetEnv("XDG_RUNTIME_DIR", root + QStringLiteral("/tmp"));
  // Windows takes its temporary folder from TMP (GetTempPathW).
  SetEnv("TMP", root + QStringLiteral("/tmp"));
  SetEnv("TEMP", root + QStringLiteral("/tmp"));
  // A pinned locale: Dutch (collation, digit grouping) with UTF-8 as the system code page; when the
  // C library lacks nl_NL, the code page still reads as UTF-8.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
    ::unsetenv(name);
  // A test that must see another locale runs a child of its program with ZV_TEST_LANG set.
  const char* const lang = std::getenv("ZV_TEST_LANG");
  ::setenv("LANG", lang && *lang ? lang : "nl_NL.UTF-8", 1);
  // An existing user name is kept; only an environment without one gets a fixed name.
  if (!std::getenv("USER")) ::setenv("USER", "tester", 1);
}

QString Root() { return RootPath(); }

QString FreshDir(const QString& name) {
  static std::atomic<int> counter{0};
  // One counter serves all names: a first call with "about" gives t/about-1, a next one with
  // "desktop" gives t/desktop-2.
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

bool LinkOrCopy(const QString& from, const QString& to) {
#ifdef _WIN32
  return QFile::copy(from, to);
#else
  return QFile::link(from, to);
#endif
}

ScopedEnv::~ScopedEnv() {
  // Backwards, because a variable set twice is saved twice. With A=1, setting 2 and then 3 saves 1
  // and 2; restoring 2 first and 1 last ends at the original value.
  for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
    if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else ::unsetenv(it->first.c_str());
  }
}

ScopedEnv& ScopedEnv::Set(const char* aName, const char* aValue) {
  const char* const old = std::getenv(aName);
  // The old value is copied before the change, since the pointer from getenv may not survive a
  // setenv.
  FSaved.emplace_back(aName, old ? std::optional<std::string>(old) : std::nullopt);
  if (aValue) ::setenv(aName, aValue, 1);
  else ::unsetenv(aName);
  return *this;
}

ScopedEnv& ScopedEnv::Set(const char* aName, const std::optional<QByteArray>& aValue) {
  // An empty array still gives a non-null pointer, so only a missing value takes the unset path.
  return Set(aName, aValue ? aValue->constData() : nullptr);
}

QByteArray Utf16le(const char16_t* aUnits, qsizetype aCount) {
  QByteArray bytes;
  bytes.reserve(2 * aCount);
  for (qsizetype i = 0; i < aCount; ++i) {
    // Low byte first: the unit 0x20AC becomes AC 20.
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

namespace {

#ifdef __linux__
// Sets the capabilities that override file permissions in or out of the thread's effective set.
bool SetPermissionOverrides(bool aOn) {
  // Version 3 of the interface takes two data blocks of 32 capabilities each. The three used here
  // have numbers below 32, so only data[0] changes. Process id 0 means the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
  // Only the effective set changes. The permitted set keeps the bits, which is what allows the
  // destructor to raise them again.
  data[0].effective = aOn ? (data[0].effective | (data[0].permitted & overrides)) : (data[0].effective & ~overrides);
  return ::syscall(SYS_capset, &header, data) == 0;
}
#endif

}  // namespace

ScopedReadOnlyFolder::ScopedReadOnlyFolder(const QString& aPath) : FPath(aPath) {
  QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
#ifdef __linux__
  if (::geteuid() == 0) FCapabilitiesDropped = SetPermissionOverrides(false);
#endif
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder() {
#ifdef __linux__
  // The capabilities return before the mode is changed, so that CAP_FOWNER is back in force if the
  // folder belongs to another user.
  if (FCapabilitiesDropped) SetPermissionOverrides(true);
#endif
  QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
}

ScopedDesktopDefault::ScopedDesktopDefault(const QByteArray& aApplication) {
  const QString bin = FreshDir(QStringLiteral("desktop"));
  const QString query = bin + QStringLiteral("/xdg-mime");
  // The answer stands between single quotes in the script, so aApplication must not contain one.
  WriteFile(query, "#!/bin/sh\nprintf '%s\\n' '" + aApplication + "'\n");
  QFile::setPermissions(query, QFile::ReadOwner | QFile::ExeOwner);
  const QByteArray path = QFile::encodeName(bin) + ':' + qgetenv("PATH");
  FEnv.Set("PATH", path.constData());
}

}  // namespace testenv
