#pragma once
// Helpers for the tokenizer tests: a compact, readable form of token lists so that a failing case
// shows the whole list at once.

#include "lang/USegment.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>

namespace langtest {

struct TTok {
  int pos;
  int len;
  TWordClass cls;
  unsigned flags;
  unsigned extra = 0;
};

inline std::string Describe(int pos, int len, int cls, unsigned flags, unsigned extra) {
  static const char* const kNames[] = {"Unknown", "WhiteSpace", "Word",        "Tag",
                                       "Number",  "Symbol",     "Punctuation", "Other"};
  QString s = QStringLiteral("%1+%2 %3 0x%4")
                  .arg(pos)
                  .arg(len)
                  .arg(QLatin1String(kNames[cls & 7]))
                  .arg(flags, 4, 16, QLatin1Char('0'));
  if (extra) s += QStringLiteral(" x%1").arg(extra);
  return s.toStdString();
}

inline std::string Describe(const TVtLWordArray& words) {
  std::string out;
  for (const TVtLWord& w : words) {
    if (!out.empty()) out += " | ";
    out += Describe(w.FPos, w.FLen, w.FClass, w.FFlags, w.FExtraFlags);
  }
  return out;
}

inline std::string Describe(std::initializer_list<TTok> toks) {
  std::string out;
  for (const TTok& t : toks) {
    if (!out.empty()) out += " | ";
    out += Describe(t.pos, t.len, t.cls, t.flags, t.extra);
  }
  return out;
}

inline QString Q(const char16_t* s) { return QString::fromUtf16(s); }

// Checks the invariant of every finished list: text order, no overlap, no gap, and coverage up to
// the end of the text or its first U+0000. Returns an empty string when it holds.
inline std::string CheckCoverage(QStringView text, const TVtLWordArray& words) {
  qsizetype end = text.indexOf(QChar(0));
  if (end < 0) end = text.size();
  qsizetype at = 0;
  for (const TVtLWord& w : words) {
    if (w.FPos != at) return "token at " + std::to_string(w.FPos) + " where " + std::to_string(at) + " was expected";
    if (w.FLen <= 0) return "empty token at " + std::to_string(w.FPos);
    at += w.FLen;
  }
  if (at != end) return "tokens end at " + std::to_string(at) + ", text at " + std::to_string(end);
  return {};
}

}  // namespace langtest
