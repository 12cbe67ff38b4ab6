/*
 * Loads a shared library with dlopen and fills the object's function pointers from its exports, so
 * that construction ends either with a full set or with an exception. The enumeration then runs
 * through those pointers, which are valid only while the object lives, since its destructor closes
 * the library. The default path is worked out from the location of the running program.
 */
#include "PluginLibrary.h"

#include "FilePaths.h"
#include "TextCodec.h"

#include <dlfcn.h>
#include <filesystem>
#include <set>

#ifndef ZV_PLUGIN_NAME
#define ZV_PLUGIN_NAME "ZorvikQASpellerH_nl_NL"
#endif
#ifndef ZV_PLUGIN_SUFFIX
#define ZV_PLUGIN_SUFFIX ".so"
#endif

namespace qa {

TPluginLibrary::TPluginLibrary(const std::string& path) : FPath(path) {
  std::error_code ec;
  if (!std::filesystem::exists(FilePath(path), ec)) throw EPluginError(path + ": no such plug-in file");
  // A name without a folder would make dlopen search the library path: always load this very file.
  const std::string file = PathText(std::filesystem::absolute(FilePath(path), ec));
  // Clears an error left by an earlier call, so that the text read below belongs to this load.
  dlerror();
  FHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* why = dlerror();
    throw EPluginError(path + ": cannot load the plug-in: " + (why ? why : "unknown error"));
  }
  try {
    Resolve(GetDeclareName, "GetDeclareName");
    Resolve(GetDeclareInfo, "GetDeclareInfo");
    Resolve(GetFirstFunction, "GetFirstFunction");
    Resolve(GetNextFunction, "GetNextFunction");
    Resolve(GetFunctionName, "GetFunctionName");
    Resolve(SetConfigFile, "SetConfigFile");
    Resolve(ProcessBegin, "ProcessBegin");
    Resolve(ProcessSegment, "ProcessSegment");
    Resolve(ProcessEnd, "ProcessEnd");
    Resolve(GetFirstResult, "GetFirstResult");
    Resolve(GetNextResult, "GetNextResult");
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle must be closed here.
    dlclose(FHandle);
    throw;
  }
}

TPluginLibrary::~TPluginLibrary() {
  if (FHandle) dlclose(FHandle);
}

template <typename T>
void TPluginLibrary::Resolve(T& slot, const char* name) {
  void* symbol = dlsym(FHandle, name);
  if (!symbol) throw EPluginError(FPath + ": the plug-in does not export " + name);
  slot = reinterpret_cast<T>(symbol);
}

std::vector<TPluginFunction> TPluginLibrary::Functions() const {
  constexpr std::size_t kMaxFunctions = 1000;
  std::vector<TPluginFunction> functions;
  std::set<std::int32_t> seen;
  for (std::int32_t n = GetFirstFunction(); n != 0 && functions.size() < kMaxFunctions; n = GetNextFunction()) {
    // Numbers 1, 2, 1 give two entries: the repeat ends the list.
    if (!seen.insert(n).second) break;
    functions.push_back({n, ReadText8(GetFunctionName(n), 4096)});
  }
  return functions;
}

std::string DefaultPluginPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A program at /opt/qa/host/tool gives /opt/qa/host here and /opt/qa/plugin below; if the link
  // cannot be read, the current folder stands in.
  const std::filesystem::path base = ec ? std::filesystem::current_path(ec) : self.parent_path();
  return PathText(base.parent_path() / "plugin" / (std::string(ZV_PLUGIN_NAME) + ZV_PLUGIN_SUFFIX));
}

}  // namespace qa
