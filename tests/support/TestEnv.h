#pragma once
// Every test process gets its own HOME, TMPDIR and XDG folders below one fresh temporary folder,
// so no test ever reads or writes the user's real settings or files.

#include <QString>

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

}  // namespace testenv
