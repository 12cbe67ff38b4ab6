#pragma once
// Helpers that feed the built plug-in (support/BuiltPlugin.h) segments and collect its results, as
// the host does.

#include "support/BuiltPlugin.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace runtest {

// One result as the host reads it.
struct TResult {
  QString Text;
  std::intptr_t SegId;
  bool operator==(const TResult&) const = default;
};

inline std::vector<TResult> CollectResults(const qa::TPluginLibrary& aPlugin, qa::TQAPluginResult* aFirst) {
  std::vector<TResult> results;
  for (qa::TQAPluginResult* r = aFirst; r; r = aPlugin.GetNextResult(1)) {
    results.push_back({QString::fromUtf16(r->Text), reinterpret_cast<std::intptr_t>(r->SegId)});
    if (results.size() > 100000) break;  // a run that never ends is a fault, not a hang
  }
  return results;
}

// Sends the targets as UTF-16 segments with SegIds 1, 2, ...
inline void SendSegments(const qa::TPluginLibrary& aPlugin, const QStringList& aTargets) {
  std::intptr_t id = 1;
  for (const QString& target : aTargets) {
    qa::TQASegmentInfo info{};
    info.WTarget = reinterpret_cast<const char16_t*>(target.utf16());
    info.WSource = u"";
    info.SegId = reinterpret_cast<void*>(id++);
    aPlugin.ProcessSegment(1, info);
  }
}

}  // namespace runtest
