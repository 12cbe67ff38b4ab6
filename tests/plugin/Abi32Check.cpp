// Pins the binary interface with the host at compile time. Built for 32-bit x86 by the layout
// check script (there every width and offset is the host's), and for the native target as part of
// the plug-in tests (there the field order holds with 8-byte pointers).
#include "plugin/UPluginCommon.h"

#include <cstddef>
#include <type_traits>

namespace {

constexpr std::size_t P = sizeof(void*);

static_assert(sizeof(LongBool) == 4 && sizeof(Word) == 2 && sizeof(char16_t) == 2);
static_assert(sizeof(TQAPluginDescription) == 512);

static_assert(sizeof(TQAPluginDeclareInfo) == 1040);
static_assert(offsetof(TQAPluginDeclareInfo, StructVersion) == 0);
static_assert(offsetof(TQAPluginDeclareInfo, Description) == 2);
static_assert(offsetof(TQAPluginDeclareInfo, Keywords) == 514);
static_assert(offsetof(TQAPluginDeclareInfo, Version) == 1026);
static_assert(offsetof(TQAPluginDeclareInfo, SourceLang) == 1028);
static_assert(offsetof(TQAPluginDeclareInfo, TargetLang) == 1030);
static_assert(offsetof(TQAPluginDeclareInfo, AllowsUnicode) == 1032);
static_assert(offsetof(TQAPluginDeclareInfo, AllowsAnsi) == 1036);

static_assert(sizeof(TQASegmentInfo) == 5 * P);
static_assert(offsetof(TQASegmentInfo, Source) == 0);
static_assert(offsetof(TQASegmentInfo, Target) == 1 * P);
static_assert(offsetof(TQASegmentInfo, WSource) == 2 * P);
static_assert(offsetof(TQASegmentInfo, WTarget) == 3 * P);
static_assert(offsetof(TQASegmentInfo, SegId) == 4 * P);

static_assert(sizeof(TQAPluginResult) == 3 * P);
static_assert(offsetof(TQAPluginResult, Text) == 0);
static_assert(offsetof(TQAPluginResult, SegId) == 1 * P);
static_assert(offsetof(TQAPluginResult, Options) == 2 * P);

static_assert(sizeof(TQAPluginResultOptions) == 10);
static_assert(offsetof(TQAPluginResultOptions, StructVersion) == 0);
static_assert(offsetof(TQAPluginResultOptions, Sorted) == 2);
static_assert(offsetof(TQAPluginResultOptions, Groupable) == 6);

static_assert(std::is_trivially_copyable_v<TQASegmentInfo> && std::is_standard_layout_v<TQASegmentInfo>);

#if defined(__i386__)
// The host's own sizes.
static_assert(P == 4);
static_assert(sizeof(TQASegmentInfo) == 20);
static_assert(offsetof(TQASegmentInfo, SegId) == 16);
static_assert(sizeof(TQAPluginResult) == 12);
static_assert(offsetof(TQAPluginResult, Options) == 8);
#define CC __attribute__((stdcall))
#else
static_assert(P == 8);
#define CC
#endif

// Every export has the host's calling convention and argument types (the stdcall attribute is part
// of the function type on 32-bit x86, so these fail if it is missing there).
static_assert(std::is_same_v<decltype(&GetDeclareName), const char16_t*(CC*)()>);
static_assert(std::is_same_v<decltype(&GetDeclareInfo), const TQAPluginDeclareInfo*(CC*)()>);
static_assert(std::is_same_v<decltype(&GetFirstFunction), std::int32_t(CC*)()>);
static_assert(std::is_same_v<decltype(&GetNextFunction), std::int32_t(CC*)()>);
static_assert(std::is_same_v<decltype(&GetFunctionName), const char*(CC*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&SetConfigFile), void(CC*)(const char*)>);
static_assert(std::is_same_v<decltype(&ProcessBegin), void(CC*)(std::int32_t, void*)>);
static_assert(std::is_same_v<decltype(&ProcessSegment), void*(CC*)(std::int32_t, TQASegmentInfo)>);
static_assert(std::is_same_v<decltype(&ProcessEnd), void(CC*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&GetFirstResult), TQAPluginResult*(CC*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&GetNextResult), TQAPluginResult*(CC*)(std::int32_t)>);
#if defined(__i386__)
// And the default convention really differs, so the checks above are not vacuous.
static_assert(!std::is_same_v<decltype(&GetNextResult), TQAPluginResult* (*)(std::int32_t)>);
#endif

#undef CC

}  // namespace
