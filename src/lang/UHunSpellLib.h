#pragma once
// Run-time binding of the Hunspell shared library. The library is not linked: it is opened with
// dlopen from the plug-in folder and its C entry points are bound by name, so that a missing or
// broken library gives the user a message instead of a plug-in that fails to load.
//
// The library state is shared by every dictionary adapter of the process; loading, freeing and
// watching may happen on any thread.

#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

namespace hunspelllib {

// The opaque speller object of the library.
struct Hunhandle;

// Hunspell's own C prototypes (hunspell.h), declared here so that no Hunspell header is needed.
using THunspellInitialize = Hunhandle* (*)(const char* aAffPath, const char* aDicPath);
using THunspellUninitialize = void (*)(Hunhandle* aHandle);
using THunspellSpell = int (*)(Hunhandle* aHandle, const char* aWord);
using THunspellSuggest = int (*)(Hunhandle* aHandle, char*** aList, const char* aWord);
using THunspellSuggestFree = void (*)(Hunhandle* aHandle, char*** aList, int aCount);
using THunspellGetDicEncoding = char* (*)(Hunhandle* aHandle);
using THunspellAdd = int (*)(Hunhandle* aHandle, const char* aWord);

// The seven operations, bound in this order; null while the library is not loaded.
struct TEntryPoints {
  THunspellInitialize hunspell_initialize = nullptr;
  THunspellUninitialize hunspell_uninitialize = nullptr;
  THunspellSpell hunspell_spell = nullptr;
  THunspellSuggest hunspell_suggest = nullptr;
  THunspellSuggestFree hunspell_suggest_free = nullptr;
  THunspellGetDicEncoding hunspell_get_dic_encoding = nullptr;
  THunspellAdd hunspell_add = nullptr;
};

}  // namespace hunspelllib

// The file name of the library in the plug-in folder, and the bare name looked up through the
// system's search order when no path is given.
#ifdef _WIN32
inline constexpr const char* kHunspellLibraryName = "libhunspell.dll";
#else
inline constexpr const char* kHunspellLibraryName = "libhunspell.so";
#endif

// Loads the library (once per process) and binds the entry points. When the file cannot be loaded,
// "LoadLibrary: " with the loader's error text is shown, or stored in *aFailure when it is given
// (a thread that may show nothing). False when the library is not usable.
bool LoadHunspellLibrary(const QString& aLibPath, QString* aFailure = nullptr);
// Frees the library if it is loaded. The watchers are told first, so that they close the
// dictionaries they opened with it.
void FreeHunspellLibrary();
// aBeforeFree runs whenever the library is about to be freed, until aOwner is unwatched. It runs
// with the library state locked: it may close its dictionary but call nothing else of this unit.
void WatchHunspellLibrary(const void* aOwner, std::function<void()> aBeforeFree);
void UnwatchHunspellLibrary(const void* aOwner);
bool HunspellLibraryLoaded();
// The bound entry points (all null while the library is not loaded).
const hunspelllib::TEntryPoints& HunspellEntryPoints();
// Goes up each time the library is loaded.
std::uint64_t HunspellLibraryGeneration();
// Around the work of a thread that opens a dictionary (and what it does afterwards): freeing the
// library waits until no such work is left. Begin is called before the thread starts.
void BeginHunspellBackgroundWork();
void EndHunspellBackgroundWork();
// Held around every creation and destruction of a dictionary: Hunspell counts the users of a table
// that its dictionaries share without any guard, so two threads must never do either at once.
std::mutex& HunspellLifetimeLock();
