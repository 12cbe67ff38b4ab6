#include "lang/UHunSpellLib.h"

#include "platform/DynamicLibrary.h"
#include "platform/Platform.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct TLibraryState {
  std::mutex lock;  // guards everything below
  void* handle = nullptr;
  bool loaded = false;
  std::uint64_t generation = 0;
  hunspelllib::TEntryPoints entries;
  std::vector<std::pair<const void*, std::function<void()>>> watchers;
  int backgroundWork = 0;  // threads that open or close dictionaries right now
  std::condition_variable backgroundDone;

  void Free() {
    std::unique_lock guard(lock);
    // No thread may open or close a dictionary, or free an adapter, while the library goes: the
    // watchers run after all such work has ended, with the lock held, and must not wait for more.
    backgroundDone.wait(guard, [this] { return backgroundWork == 0; });
    if (!handle) return;
    // The watchers close their dictionaries while the library's code is still there.
    const auto watching = watchers;
    for (const auto& w : watching) w.second();
    entries = {};
    loaded = false;
    platform::FreeSharedLibrary(handle);
    handle = nullptr;
  }
};

// Never destroyed, so that adapters that outlive the static objects can still unwatch it.
TLibraryState& State() {
  static TLibraryState* state = new TLibraryState;
  return *state;
}

// The plug-in may be unloaded while the library is open: free it with the plug-in.
struct TFreeAtUnload {
  ~TFreeAtUnload() { State().Free(); }
} freeAtUnload;

template <typename T>
bool Bind(void* aHandle, const char* aName, T& aEntry) {
  aEntry = reinterpret_cast<T>(platform::SharedLibrarySymbol(aHandle, aName));
  return aEntry != nullptr;
}

bool BindAll(void* aHandle, hunspelllib::TEntryPoints& e) {
  return Bind(aHandle, "Hunspell_create", e.hunspell_initialize) &&
         Bind(aHandle, "Hunspell_destroy", e.hunspell_uninitialize) &&
         Bind(aHandle, "Hunspell_spell", e.hunspell_spell) && Bind(aHandle, "Hunspell_suggest", e.hunspell_suggest) &&
         Bind(aHandle, "Hunspell_free_list", e.hunspell_suggest_free) &&
         Bind(aHandle, "Hunspell_get_dic_encoding", e.hunspell_get_dic_encoding) &&
         Bind(aHandle, "Hunspell_add", e.hunspell_add);
}

}  // namespace

bool LoadHunspellLibrary(const QString& aLibPath, QString* aFailure) {
  TLibraryState& s = State();
  std::unique_lock guard(s.lock);
  if (s.loaded) return true;

  const QString file = aLibPath.isEmpty() ? QString::fromLatin1(kHunspellLibraryName) : aLibPath;
  QString error;
  void* handle = platform::LoadSharedLibrary(file, &error);
  if (!handle) {
    const QString message = QStringLiteral("LoadLibrary: ") + error;
    guard.unlock();
    if (aFailure) *aFailure = message;
    else platform::ShowMessage(platform::MessageCaption(), message, platform::MessageKind::Error);
    return false;
  }
  hunspelllib::TEntryPoints entries;
  if (!BindAll(handle, entries)) {
    // Not a Hunspell library: do not keep it open (a later attempt opens it anew).
    platform::FreeSharedLibrary(handle);
    return false;
  }
  s.handle = handle;
  s.entries = entries;
  s.loaded = true;
  ++s.generation;
  return true;
}

void FreeHunspellLibrary() { State().Free(); }

void WatchHunspellLibrary(const void* aOwner, std::function<void()> aBeforeFree) {
  TLibraryState& s = State();
  const std::lock_guard guard(s.lock);
  std::erase_if(s.watchers, [aOwner](const auto& entry) { return entry.first == aOwner; });
  s.watchers.emplace_back(aOwner, std::move(aBeforeFree));
}

void UnwatchHunspellLibrary(const void* aOwner) {
  TLibraryState& s = State();
  const std::lock_guard guard(s.lock);
  std::erase_if(s.watchers, [aOwner](const auto& entry) { return entry.first == aOwner; });
}

bool HunspellLibraryLoaded() {
  TLibraryState& s = State();
  const std::lock_guard guard(s.lock);
  return s.loaded;
}

// Read without the lock: the entry points change only while the library is loaded or freed, and a
// dictionary in use is never opened or closed by another thread (each adapter serialises its own).
const hunspelllib::TEntryPoints& HunspellEntryPoints() { return State().entries; }

std::uint64_t HunspellLibraryGeneration() {
  TLibraryState& s = State();
  const std::lock_guard guard(s.lock);
  return s.generation;
}

void BeginHunspellBackgroundWork() {
  TLibraryState& s = State();
  const std::lock_guard guard(s.lock);
  ++s.backgroundWork;
}

void EndHunspellBackgroundWork() {
  TLibraryState& s = State();
  {
    const std::lock_guard guard(s.lock);
    --s.backgroundWork;
  }
  s.backgroundDone.notify_all();
}

std::mutex& HunspellLifetimeLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed, like the library state
  return *lock;
}
