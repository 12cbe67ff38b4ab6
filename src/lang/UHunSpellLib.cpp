#include "lang/UHunSpellLib.h"

#include "platform/Platform.h"

#include <QFile>
#include <dlfcn.h>

namespace {

struct TLibraryState {
  void* handle = nullptr;
  bool loaded = false;
  std::uint64_t generation = 0;
  hunspelllib::TEntryPoints entries;

  // The plug-in may be unloaded while the library is open: free it with the plug-in.
  ~TLibraryState() { Free(); }

  void Free() {
    entries = {};
    loaded = false;
    if (handle) {
      dlclose(handle);
      handle = nullptr;
    }
  }
};

TLibraryState& State() {
  static TLibraryState state;
  return state;
}

template <typename T>
bool Bind(void* aHandle, const char* aName, T& aEntry) {
  aEntry = reinterpret_cast<T>(dlsym(aHandle, aName));
  return aEntry != nullptr;
}

bool BindAll(void* aHandle, hunspelllib::TEntryPoints& e) {
  return Bind(aHandle, "Hunspell_create", e.hunspell_initialize) &&
         Bind(aHandle, "Hunspell_destroy", e.hunspell_uninitialize) &&
         Bind(aHandle, "Hunspell_spell", e.hunspell_spell) &&
         Bind(aHandle, "Hunspell_suggest", e.hunspell_suggest) &&
         Bind(aHandle, "Hunspell_free_list", e.hunspell_suggest_free) &&
         Bind(aHandle, "Hunspell_get_dic_encoding", e.hunspell_get_dic_encoding) &&
         Bind(aHandle, "Hunspell_add", e.hunspell_add);
}

}  // namespace

bool LoadHunspellLibrary(const QString& aLibPath) {
  TLibraryState& s = State();
  if (s.loaded) return true;

  const QByteArray file = aLibPath.isEmpty() ? QByteArray(kHunspellLibraryName) : QFile::encodeName(aLibPath);
  void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    platform::ShowMessage(QStringLiteral("Velto Zorvik SpellChecker"),
                          QStringLiteral("LoadLibrary: ") + QString::fromLocal8Bit(error ? error : ""),
                          platform::MessageKind::Error);
    return false;
  }
  hunspelllib::TEntryPoints entries;
  if (!BindAll(handle, entries)) {
    // Not a Hunspell library: do not keep it open (a later attempt opens it anew).
    dlclose(handle);
    return false;
  }
  s.handle = handle;
  s.entries = entries;
  s.loaded = true;
  ++s.generation;
  return true;
}

void FreeHunspellLibrary() { State().Free(); }

bool HunspellLibraryLoaded() { return State().loaded; }

const hunspelllib::TEntryPoints& HunspellEntryPoints() { return State().entries; }

std::uint64_t HunspellLibraryGeneration() { return State().generation; }
