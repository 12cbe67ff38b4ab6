#include "ui/review/UReviewText.h"

#include "model/UZVSpellerClasses.h"
#include "lang/USegment.h"
#include "lang/UTextScan.h"

#include <QFontMetrics>
#include <QLocale>
#include <QRect>
#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("...");

bool IsLetterOrDigit(QChar c) { return vtl::IsLetterOrDigit(c.unicode()); }

bool HasCapital(QStringView aText) {
  return std::any_of(aText.begin(), aText.end(), [](QChar c) { return vtl::IsUpper(c.unicode()); });
}

// The code range that [aStart, aEnd) overlaps, or nil.
const TTextRange* OverlappedCode(const std::vector<TTextRange>& aCode, qsizetype aStart, qsizetype aEnd) {
  for (const TTextRange& code : aCode)
    if (code.Start < aEnd && aStart < code.End()) return &code;
  return nullptr;
}

// The code range that aPos lies strictly inside (not at its edges), or nil.
const TTextRange* CodeAround(const std::vector<TTextRange>& aCode, qsizetype aPos) {
  for (const TTextRange& code : aCode)
    if (code.Start < aPos && aPos < code.End()) return &code;
  return nullptr;
}

// The first occurrence of aWord in aText outside code with neither a letter nor a digit right
// before or after it; -1 when there is none.
qsizetype FindSampleWord(QStringView aText, QStringView aWord, const std::vector<TTextRange>& aCode) {
  for (qsizetype at = aText.indexOf(aWord); at >= 0; at = aText.indexOf(aWord, at + 1)) {
    const qsizetype end = at + aWord.size();
    if ((at == 0 || !IsLetterOrDigit(aText[at - 1])) && (end == aText.size() || !IsLetterOrDigit(aText[end])) &&
        !OverlappedCode(aCode, at, end))
      return at;
  }
  return -1;
}

// The code ranges of aText that lie in [aFrom, aTo), moved to start at aShift.
std::vector<TTextRange> CodeWithin(const std::vector<TTextRange>& aCode, qsizetype aFrom, qsizetype aTo, int aShift) {
  std::vector<TTextRange> within;
  for (const TTextRange& code : aCode) {
    const qsizetype start = std::max<qsizetype>(code.Start, aFrom);
    const qsizetype end = std::min<qsizetype>(code.End(), aTo);
    if (start < end) within.push_back({static_cast<int>(start - aFrom) + aShift, static_cast<int>(end - start)});
  }
  return within;
}

// One word step away from the match: over the separators, then over one run of letters and
// digits. Returns whether a letter or a digit was passed.
bool StepLeft(QStringView aText, qsizetype& aPos) {
  while (aPos > 0 && !IsLetterOrDigit(aText[aPos - 1])) --aPos;
  const qsizetype wordEnd = aPos;
  while (aPos > 0 && IsLetterOrDigit(aText[aPos - 1])) --aPos;
  return aPos < wordEnd;
}

bool StepRight(QStringView aText, qsizetype& aPos) {
  while (aPos < aText.size() && !IsLetterOrDigit(aText[aPos])) ++aPos;
  const qsizetype wordStart = aPos;
  while (aPos < aText.size() && IsLetterOrDigit(aText[aPos])) ++aPos;
  return aPos > wordStart;
}

// A prefix of aText long enough to be at least aWidth wide unless its characters are narrower than
// half the font's average; never splits a surrogate pair.
QStringView ProbePrefix(QStringView aText, int aWidth, const QFontMetrics& aMetrics) {
  qsizetype n = 2 * static_cast<qsizetype>(std::max(0, aWidth)) / std::max(1, aMetrics.averageCharWidth()) + 8;
  if (n >= aText.size()) return aText;
  if (aText[n - 1].isHighSurrogate()) ++n;
  return aText.left(n);
}

}  // namespace

std::vector<TTextRange> CodeRanges(QStringView aText) {
  std::vector<TTextRange> code;
  if (aText.isEmpty() || !aText.contains(u'<')) return code;
  const TVtLWordList tokens(aText);
  for (const TVtLWord& token : tokens.Words()) {
    if (token.FClass != wcTag) continue;
    if (!code.empty() && code.back().End() == token.FPos) code.back().Length += token.FLen;
    else code.push_back({token.FPos, token.FLen});
  }
  return code;
}

bool NarrowerThan(QStringView aText, int aWidth, const QFontMetrics& aMetrics) {
  const QStringView probe = ProbePrefix(aText, aWidth, aMetrics);
  if (probe.size() < aText.size() && aMetrics.horizontalAdvance(probe.toString()) >= aWidth) return false;
  return aMetrics.horizontalAdvance(aText.toString()) < aWidth;
}

QString ElidedRight(const QString& aText, int aWidth, const QFontMetrics& aMetrics) {
  aWidth = std::max(0, aWidth);
  // Eliding a prefix that is already too wide gives what eliding the whole text gives.
  const QStringView probe = ProbePrefix(aText, aWidth, aMetrics);
  const bool useProbe = probe.size() < aText.size() && aMetrics.horizontalAdvance(probe.toString()) > aWidth;
  return aMetrics.elidedText(useProbe ? probe.toString() : aText, Qt::ElideRight, aWidth);
}

QString LowerKeepingIndexes(QStringView aText) {
  QString lower = QLocale::system().toLower(aText.toString());
  if (lower.size() == aText.size()) return lower;
  lower = aText.toString();
  for (QChar& c : lower) c = c.toLower();
  return lower;
}

TSample BuildSample(const QString& aText, const QString& aWord, const QRect& aRect, const QFontMetrics& aMetrics) {
  TSample sample{aText, 0, 0, {}};
  if (aWord.isEmpty()) return sample;
  const bool anyCase = !HasCapital(aWord);
  const QString text = anyCase ? LowerKeepingIndexes(aText) : aText;
  const QString word = anyCase ? LowerKeepingIndexes(aWord) : aWord;
  const std::vector<TTextRange> code = CodeRanges(aText);
  sample.Code = code;
  const qsizetype match = FindSampleWord(text, word, code);
  if (match < 0) return sample;
  sample.Start = static_cast<int>(match) + 1;
  sample.Length = static_cast<int>(aWord.size());

  const int avail = aRect.width();
  if (NarrowerThan(aText, avail - 16, aMetrics)) return sample;

  // Fewer words around the match until the excerpt fits; the last budget is taken as it comes.
  qsizetype r = match;
  qsizetype q = match;
  QString excerpt;
  for (int budget = 12;; budget -= 2) {
    r = q = match;
    int taken = 0;
    while (taken < budget && (r > 0 || q < text.size())) {
      if (StepLeft(text, r)) ++taken;
      if (StepRight(text, q)) ++taken;
    }
    // A tag or a code run is shown whole or not at all.
    if (const TTextRange* inside = CodeAround(code, r)) r = inside->Start;
    if (const TTextRange* inside = CodeAround(code, q)) q = inside->End();
    excerpt = aText.mid(r, q - r);
    if (budget <= 6 || aMetrics.horizontalAdvance(excerpt) + 3 < avail - 8) break;
  }
  const int lead = r > 0 ? static_cast<int>(kEllipsis.size()) : 0;
  if (r > 0) {
    excerpt.prepend(kEllipsis);
    sample.Start += lead;
  }
  if (q < text.size()) excerpt.append(kEllipsis);
  sample.Start -= static_cast<int>(r);
  sample.Text = excerpt;
  sample.Code = CodeWithin(code, r, q, lead);
  return sample;
}

std::vector<TTextRange> WholeWordMarks(const QString& aText, const QString& aWord) {
  std::vector<TTextRange> marks;
  if (aWord.isEmpty()) return marks;
  const QString text = LowerKeepingIndexes(aText);
  const QString word = LowerKeepingIndexes(aWord);
  const std::vector<TTextRange> code = CodeRanges(aText);
  // FindWholeWord sees only the rest of the text: a find at the very start of the rest is whole
  // only if the character before the rest is no letter either.
  qsizetype from = 0;
  int pos = 0;
  while (FindWholeWord(word, QStringView(text).mid(from), pos)) {
    const qsizetype at = from + pos - 1;
    if (at == from && at > 0 && vtl::IsLetter(text[at - 1].unicode())) {
      from = at + 1;
      continue;
    }
    if (!OverlappedCode(code, at, at + word.size()))
      marks.push_back({static_cast<int>(at), static_cast<int>(word.size())});
    from = at + word.size();
  }
  return marks;
}

QString InstancesText(int aInstance, int aCount) { return QStringLiteral("%1 of %2").arg(aInstance).arg(aCount); }

bool TypeAheadMatches(const TUnknownWord& aWord, QStringView aTyped, bool aSortedByCount) {
  if (aSortedByCount) return aTyped == QString::number(aWord.Data().size());
  const QString& text = aWord.Text();
  return text.size() >= aTyped.size() && vtl::SameIgnoringAsciiCase(QStringView(text).left(aTyped.size()), aTyped);
}
