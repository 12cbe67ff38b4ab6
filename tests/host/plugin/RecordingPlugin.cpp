// A check plug-in for the host's tests. It exports the eleven functions, writes every call it gets
// as one line to the file named by ZV_RECORD_LOG, and returns results by a simple rule: every word
// (a run between spaces) of a target that contains "qq", in segment order.
//
// ZV_RECORD_FORMS = ansi (default) | unicode | both | none: the text forms its declaration allows.
// ZV_RECORD_MODE  = marked (default) | reverse (the same results backwards) | bogus (one result with
//                   a SegId the host never handed out) | lower (the words in lower case, as a key).

#include "QABoundary.h"
#include "TextCodec.h"
#include "platform/RunEnvironment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TFound {
  std::u16string Text;
  void* SegId;
};

qa::TQAPluginDeclareInfo gInfo{};
std::int32_t gCursor = 0;
std::vector<TFound> gFound;
std::size_t gNext = 0;
qa::TQAPluginResultOptions gOptions{0, -1, -1};
qa::TQAPluginResult gResult{};
const char* const kFunctions[] = {"First", "Second"};
constexpr std::int32_t kFunctionCount = 2;

void Log(const std::string& line) {
  const char* path = std::getenv("ZV_RECORD_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "ab")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

std::string Mode() {
  const char* mode = std::getenv("ZV_RECORD_MODE");
  return mode ? mode : "marked";
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    qa::AppendUtf8(out, c);
  }
  return out;
}

// 8-bit texts are UTF-8 in the tests' locale.
std::u16string FromUtf8(const char* text) {
  std::u16string out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    std::uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A text on one log line: line breaks written as \n.
std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.replace(at, 1, "\\n");
  return text;
}
std::string Shown(const char* text) { return text ? "[" + OneLine(text) + "]" : "-"; }
std::string Shown(const char16_t* text) { return text ? "[" + OneLine(Utf8(text)) + "]" : "-"; }

bool Valid(std::int32_t f) { return f >= 1 && f <= kFunctionCount; }

void SetText(char16_t (&to)[qa::kDescriptionLength], const char16_t* from) {
  std::size_t n = 0;
  for (; from[n] && n + 1 < qa::kDescriptionLength; ++n) to[n] = from[n];
  to[n] = 0;
}

__attribute__((constructor)) void OnLoad() {
  const char* batch = std::getenv(runenv::kNonInteractive);
  Log(std::string("load noninteractive=") + (batch ? batch : "unset"));
  if (const char* run = std::getenv(runenv::kRunOptions)) Log(std::string("run options=") + run);
  SetText(gInfo.Description, u"Records every call");
  SetText(gInfo.Keywords, u"test, record");
  const char* forms = std::getenv("ZV_RECORD_FORMS");
  const std::string f = forms ? forms : "ansi";
  gInfo.AllowsUnicode = (f == "unicode" || f == "both") ? -1 : 0;
  gInfo.AllowsAnsi = (f == "ansi" || f == "both") ? -1 : 0;
}

}  // namespace

ZV_EXPORT const char16_t* GetDeclareName() {
  Log("GetDeclareName");
  return u"Recorder";
}

ZV_EXPORT qa::TQAPluginDeclareInfo* GetDeclareInfo() {
  Log("GetDeclareInfo");
  return &gInfo;
}

ZV_EXPORT std::int32_t GetNextFunction() {
  std::int32_t r = 0;
  if (gCursor >= 1 && gCursor <= kFunctionCount) r = gCursor++;
  Log("GetNextFunction -> " + std::to_string(r));
  return r;
}

ZV_EXPORT std::int32_t GetFirstFunction() {
  Log("GetFirstFunction");
  gCursor = 1;
  return GetNextFunction();
}

ZV_EXPORT const char* GetFunctionName(std::int32_t f) {
  Log("GetFunctionName " + std::to_string(f));
  return Valid(f) ? kFunctions[f - 1] : "";
}

ZV_EXPORT void SetConfigFile(const char* name) { Log("SetConfigFile " + Shown(name)); }

ZV_EXPORT void ProcessBegin(std::int32_t f, void* params) {
  Log("ProcessBegin " + std::to_string(f) + (params ? " params" : " nil"));
  gFound.clear();
}

ZV_EXPORT void* ProcessSegment(std::int32_t f, qa::TQASegmentInfo info) {
  Log("ProcessSegment " + std::to_string(f) + " id=" + std::to_string(reinterpret_cast<std::uintptr_t>(info.SegId)) +
      " src=" + Shown(info.Source) + " tgt=" + Shown(info.Target) + " wsrc=" + Shown(info.WSource) +
      " wtgt=" + Shown(info.WTarget));
  const std::u16string target = info.WTarget ? std::u16string(info.WTarget) : info.Target ? FromUtf8(info.Target) : u"";
  std::size_t start = 0;
  while (start <= target.size()) {
    std::size_t end = target.find(u' ', start);
    if (end == std::u16string::npos) end = target.size();
    const std::u16string word = target.substr(start, end - start);
    if (word.find(u"qq") != std::u16string::npos) gFound.push_back({word, info.SegId});
    start = end + 1;
  }
  return nullptr;
}

// The incomplete build lacks this export, for the host's test of a plug-in it must refuse.
#ifndef ZV_RECORD_INCOMPLETE
ZV_EXPORT qa::TQAPluginResult* GetNextResult(std::int32_t f) {
  Log("GetNextResult " + std::to_string(f));
  if (gNext >= gFound.size()) return nullptr;
  const TFound& found = gFound[gNext++];
  gResult = {found.Text.c_str(), found.SegId, &gOptions};
  return &gResult;
}

#endif

ZV_EXPORT qa::TQAPluginResult* GetFirstResult(std::int32_t f) {
  Log("GetFirstResult " + std::to_string(f));
  const std::string mode = Mode();
  if (mode == "reverse") {
    std::vector<TFound> reversed(gFound.rbegin(), gFound.rend());
    gFound.swap(reversed);
  } else if (mode == "lower") {
    for (TFound& found : gFound)
      for (char16_t& c : found.Text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  } else if (mode == "bogus") {
    gFound.assign(1, {u"bogus", reinterpret_cast<void*>(std::uintptr_t{0xDEAD0000})});
  }
  gNext = 0;
  if (gNext >= gFound.size()) return nullptr;
  const TFound& found = gFound[gNext++];
  gResult = {found.Text.c_str(), found.SegId, &gOptions};
  return &gResult;
}

ZV_EXPORT void ProcessEnd(std::int32_t f) {
  Log("ProcessEnd " + std::to_string(f));
  gFound.clear();
}
