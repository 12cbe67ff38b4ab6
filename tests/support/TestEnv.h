#pragma once
// The shared test kit. Every test process gets its own HOME, TMPDIR and XDG folders below one fresh
// temporary folder, so no test ever reads or writes the user's real settings or files; tests that
// change the environment further do it through ScopedEnv. The UTF-16 encoders build expected file
// bytes by hand, apart from the code under test.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace testenv {

// The process's private root folder (created before any test runs).
QString Root();
// A fresh empty folder below Root(), unique per call.
QString FreshDir(const QString& name);
// Sets up the environment; called from the test mains before anything else.
void Isolate();
// Reads a whole file into a byte array (empty when missing).
QByteArray ReadFile(const QString& path);
// Writes bytes to a file, creating its folders.
void WriteFile(const QString& path, const QByteArray& bytes);
// Puts a file of the build at `to`: a symbolic link where the system has them, else a copy (a
// link on Windows is a shell shortcut, which no library opens).
bool LinkOrCopy(const QString& from, const QString& to);

// Environment variables set for one scope and restored, latest first, when it ends.
class ScopedEnv {
public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();
  // Sets a variable; nullptr unsets it.
  ScopedEnv& Set(const char* aName, const char* aValue);
  // Sets a variable; no value unsets it.
  ScopedEnv& Set(const char* aName, const std::optional<QByteArray>& aValue);

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The desktop's answer to "which application opens this type" for one scope: a stand-in for its
// query program (xdg-mime) first on PATH, answering aApplication ("" for none). Systems whose opener
// reports its own failure never ask.
class ScopedDesktopDefault {
public:
  explicit ScopedDesktopDefault(const QByteArray& aApplication);

private:
  ScopedEnv FEnv;
};

// A folder that this process cannot write to for one scope, as for a user without write permission:
// mode 0555 and, when the tests run as root, the capabilities that let root write anyway set aside
// on the calling thread. The mode and the capabilities are restored when the scope ends.
class ScopedReadOnlyFolder {
public:
  explicit ScopedReadOnlyFolder(const QString& aPath);
  ~ScopedReadOnlyFolder();
  ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
  ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

private:
  QString FPath;
  bool FCapabilitiesDropped = false;
};

// The code units as UTF-16 LE bytes, without a byte-order mark.
QByteArray Utf16le(const char16_t* aUnits, qsizetype aCount);
inline QByteArray Utf16le(QStringView aText) {
  return Utf16le(reinterpret_cast<const char16_t*>(aText.utf16()), aText.size());
}
// A literal with every unit it holds, NULs inside it included.
template <std::size_t N>
QByteArray Utf16le(const char16_t (&aUnits)[N]) {
  return Utf16le(aUnits, qsizetype(N - 1));
}
// The code units as UTF-16 BE bytes, without a byte-order mark.
QByteArray Utf16be(QStringView aText);

}  // namespace testenv
