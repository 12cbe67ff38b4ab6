/*
 * PassesWordTest picks one of three stateless text checks, so the answer depends only on the word
 * and, for one test, its segments' sources.
 */
#include "ui/review/UWordTests.h"

#include "lang/UTextScan.h"

#include <algorithm>

bool IsUpperCaseWord(QStringView aWord) {
  // By code point, so that capitals outside the Basic Multilingual Plane count as capitals and a
  // lone surrogate does not.
  for (qsizetype i = 0; i < aWord.size(); ++i) {
    char32_t code = aWord[i].unicode();
    // The pair D835 DC00 becomes U+1D400, an uppercase letter; the extra step of i skips its
    // second half, which would fail on its own.
    if (QChar::isHighSurrogate(code) && i + 1 < aWord.size() && aWord[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(aWord[i], aWord[i + 1]);
      ++i;
    }
    if (QChar::category(code) != QChar::Letter_Uppercase) return false;
  }
  return true;
}

bool ContainsWholeWord(QStringView aWord, QStringView aText) {
  int pos = 0;
  return FindWholeWord(aWord, aText, pos);
}

bool IsAbbreviation(QStringView aWord) { return !aWord.isEmpty() && aWord.back() == u'.'; }

bool PassesWordTest(TWordTest aTest, const TUnknownWord& aWord) {
  const QString& text = aWord.Text();
  switch (aTest) {
    case TWordTest::All: return true;
    case TWordTest::UpperCase: return IsUpperCaseWord(text);
    case TWordTest::UpperCaseInSource:
      // Sources are searched only for words in capitals. A word without segments passes; a null
      // segment fails it.
      return IsUpperCaseWord(text) &&
             std::all_of(aWord.Data().begin(), aWord.Data().end(), [&text](const TSegmentData* aSegment) {
               return aSegment && ContainsWholeWord(text, aSegment->Source());
             });
    case TWordTest::Abbreviation: return IsAbbreviation(text);
  }
  // Reached only by a value outside the enumerators.
  return false;
}
