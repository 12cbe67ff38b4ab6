/*
 * Sorts UTF-16 code units into classes by their Unicode category and compares and finds text with
 * the help of those classes. The table is filled once, on first use, and the inline tests of the
 * header then read a character's class from it with one array access. The whole-word search relies
 * on the same table to judge the neighbours of a match, so a change in classification also moves
 * word boundaries.
 */
#include "lang/UTextScan.h"

#include <QChar>

namespace vtl {

namespace {

std::uint16_t ClassifyCodeUnit(char16_t c) {
  std::uint16_t bits = 0;
  switch (QChar::category(char32_t(c))) {
    case QChar::Letter_Lowercase: bits |= cbLower; break;
    case QChar::Letter_Uppercase: bits |= cbUpper; break;
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other: bits |= cbLetterOther; break;
    case QChar::Number_DecimalDigit: bits |= cbDigitNd; break;
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other: bits |= cbPunct; break;
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: bits |= cbSeparator | cbWhiteSpace; break;
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other: bits |= cbSymbol; break;
    default: break;  // marks, controls, surrogates, private use, unassigned
  }
  // ASCII digits thus carry three digit bits, while digits of other scripts have cbDigitNd alone.
  if (c >= u'0' && c <= u'9') bits |= cbAsciiDigit | cbHexDigit;
  if ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')) bits |= cbHexDigit;
  // These are control characters, for which the switch above sets nothing.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) bits |= cbWhiteSpace;
  // Reads the punctuation and symbol bits, so it has to follow the switch.
  if ((bits & (cbPunct | cbSymbol)) && c != u'_' && c != 0x00B7) bits |= cbBreak;
  return bits;
}

}  // namespace

const std::array<std::uint16_t, 65536>& BuildCharTable() {
  static const auto table = [] {
    std::array<std::uint16_t, 65536> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = ClassifyCodeUnit(char16_t(c));
    return t;
  }();
  return table;
}

bool SameIgnoringAsciiCase(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i].unicode()) != AsciiUpper(b[i].unicode())) return false;
  return true;
}

}  // namespace vtl

qsizetype vtl::FindWholeWordFrom(QStringView aWord, QStringView aText, qsizetype aFrom, TWordEdge aEdge) {
  if (aWord.isEmpty()) return -1;
  const auto ends = [aEdge](QChar c) {
    return aEdge == TWordEdge::NotLetter ? !IsLetter(c.unicode()) : !IsLetterOrDigit(c.unicode());
  };
  // Resumes one unit further, not behind the rejected match, because matches can overlap: "a-a" in
  // "xa-a-a" fails at 1 after the 'x' but is found at 3.
  for (qsizetype at = aText.indexOf(aWord, aFrom); at >= 0; at = aText.indexOf(aWord, at + 1)) {
    const qsizetype end = at + aWord.size();
    if ((at == 0 || ends(aText[at - 1])) && (end == aText.size() || ends(aText[end]))) return at;
  }
  return -1;
}

bool FindWholeWord(QStringView aWord, QStringView aText, int& aPos) {
  const qsizetype at = vtl::FindWholeWordFrom(aWord, aText, 0, vtl::TWordEdge::NotLetter);
  aPos = static_cast<int>(at + 1);
  return at >= 0;
}
