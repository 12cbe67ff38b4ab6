/*
 * Loads shared libraries through the dl functions and gives C libraries their paths in the system
 * code page.
 */
#include "platform/DynamicLibrary.h"

#include "platform/CodePage.h"

#include <QFile>
#include <dlfcn.h>

namespace platform {

void* LoadSharedLibrary(const QString& aPath, QString* aError) {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call.
  void* handle = dlopen(QFile::encodeName(aPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && aError) {
    // dlerror clears its message when read, so it is called once.
    const char* error = dlerror();
    *aError = QString::fromLocal8Bit(error ? error : "");
  }
  return handle;
}

void* SharedLibrarySymbol(void* aLibrary, const char* aName) { return dlsym(aLibrary, aName); }

void FreeSharedLibrary(void* aLibrary) { dlclose(aLibrary); }

QByteArray PathForCLibrary(const QString& aPath) { return ToSystemCodePage(aPath); }

}  // namespace platform
