#include "plugin/UDeclare.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include <algorithm>
#include <utility>

// Constant-initialised, so it is empty before any load-time initialiser runs.
TDeclareInfo* DeclareInfo = nullptr;

namespace {

// Copies at most 255 UTF-16 code units and a NUL; a cut never splits a surrogate pair.
void CopyDescription(const QString& aText, TQAPluginDescription& aDest) {
  qsizetype n = std::min<qsizetype>(aText.size(), kDescriptionChars - 1);
  if (n > 0 && n < aText.size() && aText.at(n - 1).isHighSurrogate() && aText.at(n).isLowSurrogate()) --n;
  std::fill(std::begin(aDest), std::end(aDest), u'\0');
  std::copy_n(reinterpret_cast<const char16_t*>(aText.utf16()), n, aDest);
}

QString DescriptionText(const TQAPluginDescription& aText) {
  const auto* end = std::find(std::begin(aText), std::end(aText), u'\0');
  return QString::fromUtf16(aText, end - std::begin(aText));
}

// The expansion of %username%; the text stays unexpanded when the user is unknown.
QString ExpandedUserName() {
  const QString user = platform::UserName();
  return user.isEmpty() ? QStringLiteral("%username%") : user;
}

// The library frees its declaration when it is unloaded. This runs before the library's own static
// objects are destroyed, so the declaration may still use them on its way out.
__attribute__((destructor)) void FreeDeclareInfo() {
  try {
    delete DeclareInfo;
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Declaration not freed cleanly:" << platform::CaughtReason();
  }
  DeclareInfo = nullptr;
}

}  // namespace

TDeclareInfo::TDeclareInfo(const QString& aName, const QString& aDescription, const QString& aKeywords) {
  if (!DeclareInfo) DeclareInfo = this;
  // A private copy, so that the text handed out by NameText never moves.
  FName = QString(aName.constData(), aName.size());
  (void)FName.utf16();
  FInfo.AllowsUnicode = kLongFalse;
  FInfo.AllowsAnsi = kLongFalse;
  CopyDescription(aDescription, FInfo.Description);
  CopyDescription(aKeywords, FInfo.Keywords);
  FConfigFile = QStringLiteral("ZorvikPlugin.") + FName + u'.' + ExpandedUserName() + QStringLiteral(".xml");
}

TDeclareInfo::~TDeclareInfo() {
  if (DeclareInfo == this) DeclareInfo = nullptr;
}

void TDeclareInfo::AddFunction(const QByteArray& aName, TProcessBegin aProcessBegin, TProcessEnd aProcessEnd,
                               TProcessSegment aProcessSegment, TGetFirstResult aGetFirstResult,
                               TGetNextResult aGetNextResult) {
  TQAPluginFunctionInfo entry;
  entry.FName = QByteArray(aName.constData(), aName.size());  // own, NUL-terminated storage
  entry.FProcessBegin = std::move(aProcessBegin);
  entry.FProcessEnd = std::move(aProcessEnd);
  entry.FProcessSegment = std::move(aProcessSegment);
  entry.FGetFirstResult = std::move(aGetFirstResult);
  entry.FGetNextResult = std::move(aGetNextResult);
  FFunctions.push_back(std::move(entry));
}

const TQAPluginFunctionInfo* TDeclareInfo::Function(int aFuncNum) const {
  if (aFuncNum < 1 || aFuncNum > FunctionCount()) return nullptr;
  return &FFunctions[static_cast<size_t>(aFuncNum - 1)];
}

QString TDeclareInfo::Description() const { return DescriptionText(FInfo.Description); }
QString TDeclareInfo::Keywords() const { return DescriptionText(FInfo.Keywords); }

// ---- The exports ----------------------------------------------------------------------------------
// Each one catches everything its callback lets escape and then answers as for an invalid call: the
// host is a foreign program that no exception of ours may ever reach.

namespace {

const char kEmptyName[] = "";

const TQAPluginFunctionInfo* Entry(std::int32_t aFuncNum) {
  return DeclareInfo ? DeclareInfo->Function(aFuncNum) : nullptr;
}

// Calls the callback in aSlot of function aFuncNum; an invalid number, an empty slot or anything the
// callback throws gives the fallback (nil, or nothing).
template <class Result, class Slot, class... Args>
Result Dispatch(std::int32_t aFuncNum, Slot TQAPluginFunctionInfo::*aSlot, Args&&... aArgs) noexcept {
  try {
    const TQAPluginFunctionInfo* entry = Entry(aFuncNum);
    if (entry && entry->*aSlot) return (entry->*aSlot)(std::forward<Args>(aArgs)...);
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Function" << aFuncNum << "failed:" << platform::CaughtReason();
  }
  return Result();
}

}  // namespace

extern "C" {

const char16_t* ZV_STDCALL GetDeclareName() { return DeclareInfo ? DeclareInfo->NameText() : u""; }

const TQAPluginDeclareInfo* ZV_STDCALL GetDeclareInfo() { return DeclareInfo ? DeclareInfo->Info() : nullptr; }

std::int32_t ZV_STDCALL GetNextFunction() {
  if (!DeclareInfo) return 0;
  const int cursor = DeclareInfo->CurrentFunc();
  if (cursor < 1 || cursor > DeclareInfo->FunctionCount()) return 0;
  DeclareInfo->SetCurrentFunc(cursor + 1);
  return cursor;
}

std::int32_t ZV_STDCALL GetFirstFunction() {
  if (!DeclareInfo) return 0;
  DeclareInfo->SetCurrentFunc(1);
  return GetNextFunction();
}

const char* ZV_STDCALL GetFunctionName(std::int32_t aFuncNum) {
  const TQAPluginFunctionInfo* entry = Entry(aFuncNum);
  return entry ? entry->FName.constData() : kEmptyName;
}

void ZV_STDCALL SetConfigFile(const char* aFileName) {
  try {
    if (DeclareInfo)
      DeclareInfo->SetConfigFile(aFileName ? platform::FromSystemCodePage(QByteArrayView(aFileName)) : QString());
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Configuration file not taken:" << platform::CaughtReason();
  }
}

void ZV_STDCALL ProcessBegin(std::int32_t aFuncNum, void* aParams) {
  Dispatch<void>(aFuncNum, &TQAPluginFunctionInfo::FProcessBegin, aParams);
}

void* ZV_STDCALL ProcessSegment(std::int32_t aFuncNum, TQASegmentInfo aSegInfo) {
  return Dispatch<void*>(aFuncNum, &TQAPluginFunctionInfo::FProcessSegment, aSegInfo);
}

void ZV_STDCALL ProcessEnd(std::int32_t aFuncNum) { Dispatch<void>(aFuncNum, &TQAPluginFunctionInfo::FProcessEnd); }

TQAPluginResult* ZV_STDCALL GetFirstResult(std::int32_t aFuncNum) {
  return Dispatch<TQAPluginResult*>(aFuncNum, &TQAPluginFunctionInfo::FGetFirstResult);
}

TQAPluginResult* ZV_STDCALL GetNextResult(std::int32_t aFuncNum) {
  return Dispatch<TQAPluginResult*>(aFuncNum, &TQAPluginFunctionInfo::FGetNextResult);
}

}  // extern "C"
