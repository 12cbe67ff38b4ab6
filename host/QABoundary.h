#pragma once
// The binary interface between the QA host and a check plug-in, as the host sees it: the packed
// records it hands over and reads back, and the types of the eleven functions it looks up by name.
// Records are byte-aligned and little-endian; pointers have the width of the platform (4 bytes on
// 32-bit x86, 8 on x86-64), the field order is the same everywhere.

#include <cstddef>
#include <cstdint>

#if defined(__i386__)
#define ZV_QA_CALL __attribute__((stdcall))
#else
#define ZV_QA_CALL
#endif

namespace qa {

// A 32-bit truth value: 0 is false, anything else true; plug-ins write true as -1.
using LongBool = std::int32_t;
using Word = std::uint16_t;

constexpr int kDescriptionLength = 256;  // UTF-16 code units, NUL included

#pragma pack(push, 1)

struct TQAPluginDeclareInfo {
  Word StructVersion;
  char16_t Description[kDescriptionLength];
  char16_t Keywords[kDescriptionLength];
  Word Version;
  Word SourceLang;
  Word TargetLang;
  LongBool AllowsUnicode;
  LongBool AllowsAnsi;
};

struct TQASegmentInfo {
  const char* Source;
  const char* Target;
  const char16_t* WSource;
  const char16_t* WTarget;
  void* SegId;
};

struct TQAPluginResultOptions {
  Word StructVersion;
  LongBool Sorted;
  LongBool Groupable;
};

struct TQAPluginResult {
  const char16_t* Text;
  void* SegId;
  TQAPluginResultOptions* Options;
};

#pragma pack(pop)

// The layout the plug-in reads and writes; pointer fields follow each other at pointer width.
constexpr std::size_t kPtr = sizeof(void*);
static_assert(sizeof(TQAPluginDeclareInfo) == 1040);
static_assert(offsetof(TQAPluginDeclareInfo, Description) == 2 && offsetof(TQAPluginDeclareInfo, Keywords) == 514);
static_assert(offsetof(TQAPluginDeclareInfo, Version) == 1026 && offsetof(TQAPluginDeclareInfo, TargetLang) == 1030);
static_assert(offsetof(TQAPluginDeclareInfo, AllowsUnicode) == 1032 &&
              offsetof(TQAPluginDeclareInfo, AllowsAnsi) == 1036);
static_assert(sizeof(TQASegmentInfo) == 5 * kPtr && offsetof(TQASegmentInfo, WSource) == 2 * kPtr &&
              offsetof(TQASegmentInfo, SegId) == 4 * kPtr);
static_assert(sizeof(TQAPluginResult) == 3 * kPtr && offsetof(TQAPluginResult, Options) == 2 * kPtr);
static_assert(sizeof(TQAPluginResultOptions) == 10 && offsetof(TQAPluginResultOptions, Groupable) == 6);

// The exports, by the names the plug-in lists them under.
extern "C" {
using TGetDeclareName = const char16_t* ZV_QA_CALL (*)();
using TGetDeclareInfo = TQAPluginDeclareInfo* ZV_QA_CALL (*)();
using TGetFirstFunction = std::int32_t ZV_QA_CALL (*)();
using TGetNextFunction = std::int32_t ZV_QA_CALL (*)();
using TGetFunctionName = const char* ZV_QA_CALL (*)(std::int32_t);
using TSetConfigFile = void ZV_QA_CALL (*)(const char*);
using TProcessBegin = void ZV_QA_CALL (*)(std::int32_t, void*);
using TProcessSegment = void* ZV_QA_CALL (*)(std::int32_t, TQASegmentInfo);
using TProcessEnd = void ZV_QA_CALL (*)(std::int32_t);
using TGetFirstResult = TQAPluginResult* ZV_QA_CALL (*)(std::int32_t);
using TGetNextResult = TQAPluginResult* ZV_QA_CALL (*)(std::int32_t);
}

}  // namespace qa
