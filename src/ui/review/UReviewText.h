#pragma once
// The texts that the review dialog builds from a word and its segments: the excerpt shown in the
// word list's Sample column, the "k of n" of the focused row, the whole-word marks of the target
// pane, and the type-ahead match of the word list.

#include <QString>
#include <QStringView>
#include <vector>

class QFontMetrics;
class QRect;
class TUnknownWord;

// A range of a text, 0-based.
struct TTextRange {
  int Start = 0;
  int Length = 0;
  int End() const { return Start + Length; }
  bool operator==(const TTextRange&) const = default;
};

// The code of a segment, which the check never looks at: its tags and the "<ut>…</ut>" runs in
// which the host hands over protected code (tags and content), as the check's tokenizer finds
// them; in text order, adjacent pieces joined.
std::vector<TTextRange> CodeRanges(QStringView aText);

// An excerpt of a segment's target with the place of the word in it: Start is 1-based in Text,
// Length is 0 when the word is not marked. Code holds the code ranges of Text.
struct TSample {
  QString Text;
  int Start = 0;
  int Length = 0;
  std::vector<TTextRange> Code;
};

// The Sample cell's text: the word's first whole occurrence outside code (not touching a letter
// or a digit; a word without capitals is found in any case, one with capitals only as written),
// the one the check reported, and, when the target does not fit into aRect measured with aMetrics,
// an excerpt of at most 12, 10, 8 or 6 words around it, with "..." where text was left out. An
// excerpt never begins or ends inside a tag or a code run: it takes the whole of it.
TSample BuildSample(const QString& aText, const QString& aWord, const QRect& aRect, const QFontMetrics& aMetrics);

// Whether aText is narrower than aWidth in aMetrics. A long text is judged by a prefix that is
// surely wide enough when it can be, so that a long segment is not shaped whole for every row.
bool NarrowerThan(QStringView aText, int aWidth, const QFontMetrics& aMetrics);
// aText on one line within aWidth, ending in an ellipsis when it does not fit (only as much of a
// long text is shaped as the width can show).
QString ElidedRight(const QString& aText, int aWidth, const QFontMetrics& aMetrics);

// The user locale's lower case of aText, one code unit for one: where the locale's mapping would
// change the length, the code units are lowered one by one, so that positions stay those of aText.
QString LowerKeepingIndexes(QStringView aText);

// Every occurrence of aWord in aText outside code, left to right and not overlapping, that has no
// letter right before or after it; both are compared in the user locale's lower case.
std::vector<TTextRange> WholeWordMarks(const QString& aText, const QString& aWord);

// "k of n": the focused row's Instances cell.
QString InstancesText(int aInstance, int aCount);

// Whether a row matches what the user typed: when the list is sorted by instance count, the count
// in decimal equals aTyped; otherwise the word begins with aTyped, ASCII letter case ignored.
bool TypeAheadMatches(const TUnknownWord& aWord, QStringView aTyped, bool aSortedByCount);
