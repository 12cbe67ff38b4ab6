#pragma once
// The built plug-in, loaded by the QA host's own loader (dlopen and the eleven exports by name) once
// per process. It stays loaded, as in a host.

#include "PluginLibrary.h"

#include <string>

namespace testenv {

struct TBuiltPlugin {
  const qa::TPluginLibrary* Library = nullptr;  // nullptr when it could not be loaded
  std::string Error;                            // why not
};

inline const TBuiltPlugin& BuiltPlugin() {
  static const TBuiltPlugin plugin = [] {
    TBuiltPlugin p;
    try {
      p.Library = new qa::TPluginLibrary(ZV_PLUGIN_FILE);  // never unloaded, as a host keeps its plug-ins
    } catch (const qa::EPluginError& e) {
      p.Error = e.what();
    }
    return p;
  }();
  return plugin;
}

}  // namespace testenv
