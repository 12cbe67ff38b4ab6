#pragma once
// The binary interface between the plug-in and the Zorvik QA host: five packed records and the
// eleven exported functions. The host is a 32-bit program that reads these records byte by byte, so
// on 32-bit x86 every width and offset below is fixed; on 64-bit builds the field order stays the
// same and the pointers grow to 8 bytes.
//
// The records and the export declarations use no Qt, so that a plain host (or a 32-bit layout
// check) can include this header. The text read operations of TQASegmentInfo need Qt Core.

#include <cstddef>
#include <cstdint>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QString>
#include <memory>

class TSegmentData;
#endif

// The host calls every export and callback with stdcall on 32-bit x86; other targets have a single
// convention.
#if defined(__i386__)
#define ZV_STDCALL __attribute__((stdcall))
#else
#define ZV_STDCALL
#endif

// The exports are the only symbols the module shows (the module's version script keeps the rest
// local).
#define ZV_EXPORT __attribute__((visibility("default")))

// A 32-bit truth value: 0 is false; the library writes true as all bits set.
using LongBool = std::int32_t;
constexpr LongBool kLongTrue = -1;
constexpr LongBool kLongFalse = 0;
constexpr LongBool ToLongBool(bool aValue) { return aValue ? kLongTrue : kLongFalse; }
constexpr bool FromLongBool(LongBool aValue) { return aValue != 0; }

using Word = std::uint16_t;

// A NUL-terminated UTF-16 text of at most 255 characters.
constexpr int kDescriptionChars = 256;
using TQAPluginDescription = char16_t[kDescriptionChars];

#pragma pack(push, 1)

// The declaration record handed to the host by GetDeclareInfo.
struct TQAPluginDeclareInfo {
  Word StructVersion;
  TQAPluginDescription Description;
  TQAPluginDescription Keywords;
  Word Version;
  Word SourceLang;
  Word TargetLang;
  LongBool AllowsUnicode;
  LongBool AllowsAnsi;
};

// One segment as the host passes it to ProcessSegment. Each text comes in the system code page, in
// UTF-16, or both; a nil pointer means that form is missing.
struct TQASegmentInfo {
  const char* Source;
  const char* Target;
  const char16_t* WSource;
  const char16_t* WTarget;
  void* SegId;  // the host's own identifier, handed back unchanged in results

#ifdef QT_CORE_LIB
  // The UTF-16 text: the wide form when present, else the 8-bit form decoded from the system code
  // page. A nil pointer on the chosen side reads as an empty text.
  QString SourceAsString() const;
  QString TargetAsString() const;
  // The 8-bit text in the system code page: the 8-bit form when present, else the wide form
  // encoded.
  QByteArray SourceAsAnsiString() const;
  QByteArray TargetAsAnsiString() const;
#endif
};

struct TQAPluginResultOptions {
  Word StructVersion;
  LongBool Sorted;     // the results come in a meaningful order
  LongBool Groupable;  // the host may group results with equal text
};

// One result handed to the host.
struct TQAPluginResult {
  const char16_t* Text;
  void* SegId;
  TQAPluginResultOptions* Options;
};

#pragma pack(pop)

#ifdef QT_CORE_LIB
// A run's copy of one host segment: both texts (the UTF-16 form preferred, the system code page
// as the fallback) and the host's identifier.
std::unique_ptr<TSegmentData> NewSegmentData(const TQASegmentInfo& aSegInfo);
#endif

// ---- The eleven exports ---------------------------------------------------------------------------
// Functions are addressed by their 1-based number. An invalid number is never an error: the run
// exports do nothing or return nil and GetFunctionName returns an empty text. No exception ever
// leaves an export.
extern "C" {
ZV_EXPORT const char16_t* ZV_STDCALL GetDeclareName();
ZV_EXPORT const TQAPluginDeclareInfo* ZV_STDCALL GetDeclareInfo();
ZV_EXPORT std::int32_t ZV_STDCALL GetFirstFunction();
ZV_EXPORT std::int32_t ZV_STDCALL GetNextFunction();
ZV_EXPORT const char* ZV_STDCALL GetFunctionName(std::int32_t aFuncNum);
ZV_EXPORT void ZV_STDCALL SetConfigFile(const char* aFileName);
ZV_EXPORT void ZV_STDCALL ProcessBegin(std::int32_t aFuncNum, void* aParams);
ZV_EXPORT void* ZV_STDCALL ProcessSegment(std::int32_t aFuncNum, TQASegmentInfo aSegInfo);
ZV_EXPORT void ZV_STDCALL ProcessEnd(std::int32_t aFuncNum);
ZV_EXPORT TQAPluginResult* ZV_STDCALL GetFirstResult(std::int32_t aFuncNum);
ZV_EXPORT TQAPluginResult* ZV_STDCALL GetNextResult(std::int32_t aFuncNum);
}
