// The library's declaration until the speller run is in place: the real names and flags, with check
// functions that do nothing and give no results.
#include "plugin/UDeclare.h"

namespace {

class TPlaceholderDeclare final : public TDeclareInfo {
public:
  TPlaceholderDeclare()
      : TDeclareInfo(QStringLiteral("Spellcheck"), QStringLiteral("Spell checker"),
                     QStringLiteral("Spelling, spell check")) {
    AddFunction(
        "Dutch", [](void*) {}, [] {}, [](TQASegmentInfo) -> void* { return nullptr; },
        []() -> TQAPluginResult* { return nullptr; }, []() -> TQAPluginResult* { return nullptr; });
    SetAllowsUnicode(false);
    SetAllowsAnsi(true);
  }
};

__attribute__((constructor)) void CreatePlaceholderDeclare() { CreateDeclareInfo<TPlaceholderDeclare>(); }

}  // namespace
