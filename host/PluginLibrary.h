#pragma once
// A check plug-in loaded the way the QA host loads it: dlopen, then the eleven exports by name.

#include "QABoundary.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace qa {

// A plug-in that cannot be loaded or used; the message names the file.
class EPluginError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One function of the plug-in's enumeration.
struct TPluginFunction {
  std::int32_t Number = 0;
  std::string Name;  // in the system code page, as the plug-in gives it
};

class TPluginLibrary {
public:
  // Loads the library and looks up all eleven exports; throws EPluginError when one is missing.
  explicit TPluginLibrary(const std::string& path);
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  const std::string& Path() const { return FPath; }

  // The enumeration: GetFirstFunction, then GetNextFunction until 0, with every name. A plug-in
  // that repeats a number or lists absurdly many is cut off rather than followed forever.
  std::vector<TPluginFunction> Functions() const;

  qa::TGetDeclareName GetDeclareName = nullptr;
  qa::TGetDeclareInfo GetDeclareInfo = nullptr;
  qa::TGetFirstFunction GetFirstFunction = nullptr;
  qa::TGetNextFunction GetNextFunction = nullptr;
  qa::TGetFunctionName GetFunctionName = nullptr;
  qa::TSetConfigFile SetConfigFile = nullptr;
  qa::TProcessBegin ProcessBegin = nullptr;
  qa::TProcessSegment ProcessSegment = nullptr;
  qa::TProcessEnd ProcessEnd = nullptr;
  qa::TGetFirstResult GetFirstResult = nullptr;
  qa::TGetNextResult GetNextResult = nullptr;

private:
  template <typename T>
  void Resolve(T& slot, const char* name);

  std::string FPath;
  void* FHandle = nullptr;
};

// The plug-in of the build: the plug-in folder beside the program's own folder
// (build/host/zorvik-qa -> build/plugin/ZorvikQASpellerH_nl_NL.so).
std::string DefaultPluginPath();

}  // namespace qa
