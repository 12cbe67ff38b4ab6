#pragma once
// The built plug-in loaded as a host loads it, with the run exports and helpers that feed it
// segments and collect its results.

#include "plugin/UPluginCommon.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <utility>
#include <vector>

namespace runtest {

struct TPluginExports {
  void* Handle = nullptr;
  void(ZV_STDCALL* ProcessBegin)(std::int32_t, void*) = nullptr;
  void*(ZV_STDCALL* ProcessSegment)(std::int32_t, TQASegmentInfo) = nullptr;
  void(ZV_STDCALL* ProcessEnd)(std::int32_t) = nullptr;
  TQAPluginResult*(ZV_STDCALL* GetFirstResult)(std::int32_t) = nullptr;
  TQAPluginResult*(ZV_STDCALL* GetNextResult)(std::int32_t) = nullptr;

  // Loads the plug-in once per process; the library stays loaded, as in a host.
  static const TPluginExports& Get() {
    static const TPluginExports exports = [] {
      TPluginExports e;
      e.Handle = ::dlopen(ZV_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
      if (!e.Handle) return e;
      e.Bind(e.ProcessBegin, "ProcessBegin");
      e.Bind(e.ProcessSegment, "ProcessSegment");
      e.Bind(e.ProcessEnd, "ProcessEnd");
      e.Bind(e.GetFirstResult, "GetFirstResult");
      e.Bind(e.GetNextResult, "GetNextResult");
      return e;
    }();
    return exports;
  }
  bool Loaded() const { return Handle && ProcessBegin && ProcessSegment && ProcessEnd && GetFirstResult && GetNextResult; }

private:
  template <class F>
  void Bind(F& aFunction, const char* aName) {
    aFunction = reinterpret_cast<F>(::dlsym(Handle, aName));
  }
};

// One result as the host reads it.
struct TResult {
  QString Text;
  std::intptr_t SegId;
  bool operator==(const TResult&) const = default;
};

inline std::vector<TResult> CollectResults(const TPluginExports& aPlugin, TQAPluginResult* aFirst) {
  std::vector<TResult> results;
  for (TQAPluginResult* r = aFirst; r; r = aPlugin.GetNextResult(1)) {
    results.push_back({QString::fromUtf16(r->Text), reinterpret_cast<std::intptr_t>(r->SegId)});
    if (results.size() > 100000) break;  // a run that never ends is a fault, not a hang
  }
  return results;
}

// Sends the targets as UTF-16 segments with SegIds 1, 2, ...
inline void SendSegments(const TPluginExports& aPlugin, const QStringList& aTargets) {
  std::intptr_t id = 1;
  for (const QString& target : aTargets) {
    TQASegmentInfo info{};
    info.WTarget = reinterpret_cast<const char16_t*>(target.utf16());
    info.WSource = u"";
    info.SegId = reinterpret_cast<void*>(id++);
    aPlugin.ProcessSegment(1, info);
  }
}

}  // namespace runtest
