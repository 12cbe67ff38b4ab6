// The tests by which the move commands pick words.
#include "ui/review/UWordTests.h"

#include <gtest/gtest.h>

namespace {

// Decodes the byte string as UTF-8, so the accented rows reach the functions as letters and a
// four-byte sequence becomes one surrogate pair.
QString U(const char* aUtf8) { return QString::fromUtf8(aUtf8); }

// Passing takes a capital at every position, so a single hyphen, digit, apostrophe, full stop or
// trailing space is enough to fail. The empty word passes because it holds nothing that breaks the
// rule.
TEST(WordTests, UpperCaseWordNeedsEveryCharacterToBeACapital) {
  struct Case {
    const char* word;
    bool upper;
  };
  for (const Case& c : {
           Case{"NATO", true},
           Case{"CAFÉ", true},
           Case{"ÇA", true},
           Case{"\xF0\x90\x90\x80", true},  // a capital outside the Basic Multilingual Plane
           Case{"", true},
           Case{"CD-ROM", false},
           Case{"MP3", false},
           Case{"O'NEIL", false},
           Case{"N.A.V.O.", false},
           Case{"NATo", false},
           Case{"Ǆ", true},   // Lu
           Case{"ǅ", false},  // titlecase, not Lu
           Case{"NATO ", false},
       }) {
    EXPECT_EQ(IsUpperCaseWord(U(c.word)), c.upper) << c.word;
  }
  // 0xD801 is the first half of the pair that the four-byte row above decodes to. Without its
  // second half it is no letter, so it must not count as a capital. It is built from a QChar
  // because valid UTF-8 cannot carry half a pair.
  EXPECT_FALSE(IsUpperCaseWord(QString(QChar(0xD801)))) << "a lone surrogate";
}

TEST(WordTests, ContainsWholeWordWantsTheExactCaseBetweenNonLetters) {
  struct Case {
    const char* word;
    const char* text;
    bool contains;
  };
  // In "EUé EU" the first match is followed by a letter and is refused, so the search has to go on
  // to the second one at position 4. Accented letters close a word off just as ASCII ones do,
  // while the start and end of the text count as boundaries.
  for (const Case& c : {
           Case{"NATO", "NATO", true},
           Case{"NATO", "De NATO-top.", true},
           Case{"NATO", "(NATO)", true},
           Case{"NATO", "3NATO4", true},         // digits are boundaries
           Case{"NATO", "NATOS en NATO", true},  // a later occurrence counts
           Case{"NATO", "NATOS", false},
           Case{"NATO", "ANATO", false},
           Case{"NATO", "nato", false},
           Case{"NATO", "NATÖ", false},
           Case{"EU", "EUé EU", true},
           Case{"EU", "éEU", false},
           Case{"NATO", "", false},
       }) {
    EXPECT_EQ(ContainsWholeWord(U(c.word), U(c.text)), c.contains) << c.word << " in " << c.text;
  }
}

TEST(WordTests, AbbreviationsEndWithAFullStopWhateverTheirLength) {
  // Only the last character decides: a lone "." passes, and "o.a.," fails on its comma despite the
  // full stops before it.
  for (const char* word : {"a.", "bijv.", "o.a.", "Bezoekersvoorwaarden.", "."})
    EXPECT_TRUE(IsAbbreviation(U(word))) << word;
  for (const char* word : {"", "bijv", ".a", "o.a.,"}) EXPECT_FALSE(IsAbbreviation(U(word))) << word;
}

TEST(WordTests, CapitalsInSourceNeedTheWordInEveryInstancesSource) {
  // The second argument is the source and the third the target. The words below are given the
  // addresses of these segments, so keep the segments in scope for as long as the words are
  // tested.
  TSegmentData withWord(nullptr, U("The NATO summit"), U("De NATO-top"));
  TSegmentData alsoWithWord(nullptr, U("NATO."), U("NATO."));
  TSegmentData without(nullptr, U("The alliance"), U("De NATO"));
  TSegmentData lowerCase(nullptr, U("the nato summit"), U("De NATO"));

  TUnknownWord everywhere(U("NATO"));
  everywhere.Add(&withWord);
  everywhere.Add(&alsoWithWord);
  EXPECT_TRUE(PassesWordTest(TWordTest::UpperCaseInSource, everywhere));

  // Both targets hold NATO, but the source "The alliance" does not, and that one instance fails
  // the whole word.
  TUnknownWord oneMissing(U("NATO"));
  oneMissing.Add(&withWord);
  oneMissing.Add(&without);
  EXPECT_FALSE(PassesWordTest(TWordTest::UpperCaseInSource, oneMissing));

  TUnknownWord otherCase(U("NATO"));
  otherCase.Add(&lowerCase);
  EXPECT_FALSE(PassesWordTest(TWordTest::UpperCaseInSource, otherCase));

  // A hyphen is not a capital, so the word fails before its sources are looked at.
  TSegmentData cdRom(nullptr, U("CD-ROM"), U("CD-ROM"));
  TUnknownWord hyphenated(U("CD-ROM"));
  hyphenated.Add(&cdRom);
  EXPECT_FALSE(PassesWordTest(TWordTest::UpperCaseInSource, hyphenated));
  EXPECT_FALSE(PassesWordTest(TWordTest::UpperCase, hyphenated));

  // A remembered word without its segment has no source to look at.
  TUnknownWord remembered(U("NATO"));
  // The null instance makes the source test fail instead of being skipped; the other two tests
  // judge the word without needing a segment.
  remembered.Add(nullptr);
  EXPECT_FALSE(PassesWordTest(TWordTest::UpperCaseInSource, remembered));
  EXPECT_TRUE(PassesWordTest(TWordTest::UpperCase, remembered));
  EXPECT_TRUE(PassesWordTest(TWordTest::All, remembered));
}

}  // namespace
