#pragma once
// The declaration registry behind the exports: one TDeclareInfo object carries the declaration
// record handed to the host and a table of check functions, each with a name and five callbacks
// bound to the object that registered them. The exports only check the function number and
// forward the call.

#include "plugin/UPluginCommon.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The callbacks of one check function. Each is bound to its object (a lambda over `this`, or see
// the member-function form of AddFunction).
using TProcessBegin = std::function<void(void* aParams)>;
using TProcessEnd = std::function<void()>;
using TProcessSegment = std::function<void*(TQASegmentInfo aSegInfo)>;
using TGetFirstResult = std::function<TQAPluginResult*()>;
using TGetNextResult = std::function<TQAPluginResult*()>;
using TGetFunctionName = std::function<const char*()>;

// One entry of the function table.
struct TQAPluginFunctionInfo {
  QByteArray FName;  // 8-bit, as the host shows it
  TProcessBegin FProcessBegin;
  TProcessEnd FProcessEnd;
  TProcessSegment FProcessSegment;
  TGetFirstResult FGetFirstResult;
  TGetNextResult FGetNextResult;
  TGetFunctionName FGetFunctionName;  // never set and never called: the name export reads FName
};

class TDeclareInfo {
public:
  // The first declaration constructed becomes DeclareInfo. The description and keywords are cut to
  // 255 characters.
  TDeclareInfo(const QString& aName, const QString& aDescription, const QString& aKeywords);
  virtual ~TDeclareInfo();
  TDeclareInfo(const TDeclareInfo&) = delete;
  TDeclareInfo& operator=(const TDeclareInfo&) = delete;

  virtual void LoadConfig() {}
  virtual void SaveConfig() {}

  // Appends a function; the first one added is number 1.
  void AddFunction(const QByteArray& aName, TProcessBegin aProcessBegin, TProcessEnd aProcessEnd,
                   TProcessSegment aProcessSegment, TGetFirstResult aGetFirstResult, TGetNextResult aGetNextResult);
  // The same with member functions of one object, e.g.
  //   AddFunction("Dutch", this, &TDeclareSpeller::DoProcessBegin, &TDeclareSpeller::DoProcessEnd,
  //               &TDeclareSpeller::DoProcessSegment, &TDeclareSpeller::DoGetFirstResult,
  //               &TDeclareSpeller::DoGetNextResult);
  template <class T>
  void AddFunction(const QByteArray& aName, T* aObject, void (T::*aProcessBegin)(void*), void (T::*aProcessEnd)(),
                   void* (T::*aProcessSegment)(TQASegmentInfo), TQAPluginResult* (T::*aGetFirstResult)(),
                   TQAPluginResult* (T::*aGetNextResult)()) {
    AddFunction(
        aName, [aObject, aProcessBegin](void* aParams) { (aObject->*aProcessBegin)(aParams); },
        [aObject, aProcessEnd] { (aObject->*aProcessEnd)(); },
        [aObject, aProcessSegment](TQASegmentInfo aSegInfo) { return (aObject->*aProcessSegment)(aSegInfo); },
        [aObject, aGetFirstResult] { return (aObject->*aGetFirstResult)(); },
        [aObject, aGetNextResult] { return (aObject->*aGetNextResult)(); });
  }

  // The entry of function number aFuncNum (1-based), or nil when the number is invalid.
  const TQAPluginFunctionInfo* Function(int aFuncNum) const;
  int FunctionCount() const { return static_cast<int>(FFunctions.size()); }

  const QString& Name() const { return FName; }
  // NUL-terminated UTF-16 copy of the name; stays put as long as the object lives.
  const char16_t* NameText() const { return reinterpret_cast<const char16_t*>(FName.utf16()); }
  QString Description() const;
  QString Keywords() const;
  Word Version() const { return FInfo.Version; }
  Word SourceLang() const { return FInfo.SourceLang; }
  Word TargetLang() const { return FInfo.TargetLang; }
  int CurrentFunc() const { return FCurrentFunc; }
  void SetCurrentFunc(int aValue) { FCurrentFunc = aValue; }
  bool AllowsUnicode() const { return FromLongBool(FInfo.AllowsUnicode); }
  void SetAllowsUnicode(bool aValue) { FInfo.AllowsUnicode = ToLongBool(aValue); }
  bool AllowsAnsi() const { return FromLongBool(FInfo.AllowsAnsi); }
  void SetAllowsAnsi(bool aValue) { FInfo.AllowsAnsi = ToLongBool(aValue); }
  const QString& ConfigFile() const { return FConfigFile; }
  void SetConfigFile(const QString& aValue) { FConfigFile = aValue; }

  // The record handed to the host; its address never changes while the object lives.
  const TQAPluginDeclareInfo* Info() const { return &FInfo; }

private:
  QString FName;
  TQAPluginDeclareInfo FInfo{};
  std::vector<TQAPluginFunctionInfo> FFunctions;
  int FCurrentFunc = 0;
  QString FConfigFile;
};

// The library's one declaration: the first TDeclareInfo constructed. It is owned by the library
// and freed when the library is unloaded; a declaration that is destroyed earlier clears it.
extern TDeclareInfo* DeclareInfo;

// Creates the library's declaration of class T when the library loads. Call it from a load-time
// initialiser (a function with __attribute__((constructor))). Nothing escapes: a declaration that
// fails to construct leaves DeclareInfo empty, and the exports then answer as for invalid numbers.
template <class T>
void CreateDeclareInfo() noexcept {
  try {
    auto declaration = std::make_unique<T>();
    if (DeclareInfo == declaration.get()) declaration.release();  // the library frees it at unload
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Declaration not created:" << platform::CaughtReason();
  }
}
