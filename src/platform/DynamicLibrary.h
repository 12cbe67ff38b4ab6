#pragma once
// Loading a shared library at run time and binding its entry points by name: dlopen on POSIX
// systems, LoadLibraryExW on Windows.

#include <QByteArray>
#include <QString>

namespace platform {

// Loads the library file aPath (a bare name is looked up in the system's search order). Nil on
// failure, with the loader's error text in *aError.
void* LoadSharedLibrary(const QString& aPath, QString* aError);
// The address of the entry point aName; nil when the library has none.
void* SharedLibrarySymbol(void* aLibrary, const char* aName);
void FreeSharedLibrary(void* aLibrary);

// A file path as a C library of the system expects it in a char* file argument: the system code
// page on POSIX systems; on Windows "\\?\" and UTF-8, which the Hunspell library opens with
// wide-character names, so that folders outside the ANSI code page work.
QByteArray PathForCLibrary(const QString& aPath);

}  // namespace platform
