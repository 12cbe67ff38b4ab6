// The tokenizer: the scan, the splitting passes, the refinement passes and the descriptions, each
// case checked down to position, length, class, flags and the paragraph-end mark.

#include "LangTestUtil.h"
#include "ReferenceSplit.h"
#include "lang/USegment.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <random>

using namespace langtest;

namespace {

// Builds token lists from texts with TVtLWordList and compares them, rendered by Describe, with
// hand-written tables or with slow, plain models. A list is made in three stages: a scan into
// white space, tags and word runs, the splitting of those runs, and the refinement in PostProcess.
// The tables check the end result; TRawList stops before the refinement, so that refsplit can be
// compared with the splitting and ModelPostProcess with the refinement. CheckCoverage tests
// separately that tokens follow one another without gaps up to the end of the text or its first
// U+0000.
constexpr auto W = wcWord;
constexpr auto S = wcWhiteSpace;
constexpr auto P = wcPunctuation;
constexpr auto T = wcTag;
constexpr auto N = wcNumber;
constexpr auto Y = wcSymbol;
constexpr auto O = wcOther;

// A case that leaves out the options gets RTF cleaning, while one that writes {} gets no options
// at all. The token list is an initializer_list, which does not own its elements, so write cases
// directly inside the call to ExpectCases and do not store them.
struct TCase {
  const char16_t* text;
  std::initializer_list<TTok> tokens;
  TVtLWordList::TOptions options = {opCleanAllRTFEscapedChars};
};

void ExpectCases(std::initializer_list<TCase> cases, const TVtLSpecialWordList* words = nullptr) {
  for (const TCase& c : cases) {
    const QString text = Q(c.text);
    const TVtLWordList list(text, c.options, words);
    EXPECT_EQ(Describe(list.Words()), Describe(c.tokens)) << text.toStdString();
    // Checked apart from the table, so that a wrong position copied into the expected tokens
    // cannot hide a gap or an overlap.
    EXPECT_EQ(CheckCoverage(text, list.Words()), "") << text.toStdString();
  }
}

TEST(Tokenizer, ScansWordsPunctuationAndWhiteSpace) {
  // The meaning of the flags depends on the class. For a word 0x0005 is capitalized plus lower;
  // for white space 1, 2, 4 and 8 are space, tab, new line and other, so "\r\n" is one token with
  // 4 and U+00A0 gives 8. A lone "a" has 0x0114 because it is also a hexadecimal digit. The fifth
  // number, where given, is the paragraph-end mark.
  ExpectCases({
      {u"", {}},
      {u"Hello, world!", {{0, 5, W, 0x0005}, {5, 1, P, 0}, {6, 1, S, 0x1}, {7, 5, W, 0x0004}, {12, 1, P, 0}}},
      {u"Dit kost 3,5 kg.",
       {{0, 3, W, 0x0005},
        {3, 1, S, 1},
        {4, 4, W, 0x0004},
        {8, 1, S, 1},
        {9, 3, N, 0x0028},
        {12, 1, S, 1},
        {13, 2, W, 0x0004},
        {15, 1, P, 0, 1}}},
      {u"a\tb\r\nc\u00A0d",
       {{0, 1, W, 0x0114},
        {1, 1, S, 0x2},
        {2, 1, W, 0x0114},
        {3, 2, S, 0x4},
        {5, 1, W, 0x0114},
        {6, 1, S, 0x8},
        {7, 1, W, 0x0114}}},
      {u"  ", {{0, 2, S, 1}}},
  });
}

TEST(Tokenizer, AbbreviationsAndParagraphEnds) {
  // Whether a period joins its word depends on what follows. Before "een" it does, giving 0x0224;
  // before "Een" it stays a token and the white space behind it carries the paragraph-end mark. In
  // "Zo.  \n" the spaces and the line break are one token with flags 0x5, and that token has the
  // mark.
  ExpectCases({
      {u"bijv. een", {{0, 5, W, 0x0224}, {5, 1, S, 1}, {6, 3, W, 0x0004}}},
      {u"bijv. Een", {{0, 4, W, 0x0004}, {4, 1, P, 0}, {5, 1, S, 1, 1}, {6, 3, W, 0x0005}}},
      {u"zie bijv., dan", {{0, 3, W, 4}, {3, 1, S, 1}, {4, 5, W, 0x0224}, {9, 1, P, 0}, {10, 1, S, 1}, {11, 3, W, 4}}},
      // A closing bracket after the period joins only when more text follows.
      {u"(zie blz.) en",
       {{0, 1, P, 0}, {1, 3, W, 4}, {4, 1, S, 1}, {5, 4, W, 0x0224}, {9, 1, P, 0}, {10, 1, S, 1}, {11, 2, W, 4}}},
      {u"zie blz.)", {{0, 3, W, 4}, {3, 1, S, 1}, {4, 3, W, 4}, {7, 1, P, 0}, {8, 1, P, 0}}},
      // A bracket followed by a word with an inner capital continues the sentence.
      {u"nr. (iOS)", {{0, 3, W, 0x0224}, {3, 1, S, 1}, {4, 1, P, 0}, {5, 3, W, 0x0006}, {8, 1, P, 0}}},
      {u"nr. (BTW)", {{0, 2, W, 4}, {2, 1, P, 0}, {3, 1, S, 1, 1}, {4, 1, P, 0}, {5, 3, W, 0x0003}, {8, 1, P, 0}}},
      {u"Zo. Dan.", {{0, 2, W, 5}, {2, 1, P, 0}, {3, 1, S, 1, 1}, {4, 3, W, 5}, {7, 1, P, 0, 1}}},
      {u"Zo.  \n", {{0, 2, W, 5}, {2, 1, P, 0}, {3, 3, S, 0x5, 1}}},
  });
}

TEST(Tokenizer, TagsAndUnitRuns) {
  // A tag is one token with flags 0, attributes included, if its values are quoted and an
  // ampersand in them begins an entity. A <ut> element is one token together with its content, so
  // "<ut>{\b}</ut>" has length 13; without a closing tag it takes the rest of the text.
  ExpectCases({
      {u"<b>vet</b>", {{0, 3, T, 0}, {3, 3, W, 4}, {6, 4, T, 0}}},
      {u"<a href = 'x'>", {{0, 14, T, 0}}},
      {u"<br/>", {{0, 5, T, 0}}},
      {u"<p class=\"a&amp;b\" id='c'>x", {{0, 26, T, 0}, {26, 1, W, 4}}},
      {u"</p >", {{0, 5, T, 0}}},
      // An unquoted value is no tag: the '<' stays in the word, which is then split.
      {u"<a href=x>",
       {{0, 1, Y, 3}, {1, 1, W, 0x0114}, {2, 1, S, 1}, {3, 4, W, 4}, {7, 1, Y, 1}, {8, 1, W, 4}, {9, 1, Y, 5}}},
      {u"<a b='&x'>",
       {{0, 1, Y, 3},
        {1, 1, W, 0x0114},
        {2, 1, S, 1},
        {3, 1, W, 0x0114},
        {4, 1, Y, 1},
        {5, 1, P, 0},
        {6, 1, P, 0},
        {7, 1, W, 4},
        {8, 1, P, 0},
        {9, 1, Y, 5}}},
      {u"<ut>{\\b}</ut>x", {{0, 13, T, 0}, {13, 1, W, 4}}},
      {u"<ut>abc", {{0, 7, T, 0}}},
      {u"zo<ut>x</ut>", {{0, 2, W, 4}, {2, 10, T, 0}}},
      {u"a<b>c", {{0, 1, W, 0x0114}, {1, 3, T, 0}, {4, 1, W, 0x0114}}},
  });
}

TEST(Tokenizer, EnclosingDelimitersAndBreakCharacters) {
  // Delimiters come off both ends before the inside is judged. An underscore and U+00B7 do not
  // break a word, though the underscore does set the punctuation flag, hence 0x0024 for
  // "snake_case".
  ExpectCases({
      {u"(zie)", {{0, 1, P, 0}, {1, 3, W, 4}, {4, 1, P, 0}}},
      {u"(ab)", {{0, 1, P, 0}, {1, 2, W, 0x0114}, {3, 1, P, 0}}},
      {u"(*zie*)", {{0, 1, P, 0}, {1, 1, Y, 14}, {2, 3, W, 4}, {5, 1, Y, 14}, {6, 1, P, 0}}},
      {u"\u00ABhuis\u00BB", {{0, 1, P, 0}, {1, 4, W, 4}, {5, 1, P, 0}}},
      {u"huis-tuin", {{0, 4, W, 4}, {4, 1, Y, 10}, {5, 4, W, 4}}},
      {u"snake_case", {{0, 10, W, 0x0024}}},
      {u"a\u00B7b", {{0, 3, W, 0x0004}}},
  });
}

TEST(Tokenizer, NumbersAddressesAndPeriods) {
  // The final period is cut from "3." only when another token precedes it, so the text "3." stays
  // one number. Addresses are wcOther and keep their period. The euro sign becomes a symbol with
  // code 0, as it has no entry among the symbol codes.
  ExpectCases({
      {u"kost 3.", {{0, 4, W, 4}, {4, 1, S, 1}, {5, 1, N, 0}, {6, 1, P, 0, 1}}},
      {u"3.", {{0, 2, N, 0x0028}}},
      {u"Zie https://www.example.com/pad/a?q=1#frag. nu",
       {{0, 3, W, 5}, {3, 1, S, 1}, {4, 39, O, 2}, {43, 1, S, 1}, {44, 2, W, 4}}},
      {u"mail jan@example.nl. nu", {{0, 4, W, 4}, {4, 1, S, 1}, {5, 15, O, 2}, {20, 1, S, 1}, {21, 2, W, 4}}},
      {u"ga www.example.com. nu", {{0, 2, W, 4}, {2, 1, S, 1}, {3, 16, O, 2}, {19, 1, S, 1}, {20, 2, W, 4}}},
      // At the end of the text an address keeps its final period too.
      {u"zie www.x.nl.", {{0, 3, W, 4}, {3, 1, S, 1}, {4, 9, O, 2}}},
      {u"€ 5", {{0, 1, Y, 0}, {1, 1, S, 1}, {2, 1, N, 8}}},
      // A reference escaped once more is one entity, never a word "amp" or "quot".
      {u"en &amp;amp; of &amp;quot;ja&amp;quot;",
       {{0, 2, W, 4},
        {2, 1, S, 1},
        {3, 9, O, 6},
        {12, 1, S, 1},
        {13, 2, W, 4},
        {15, 1, S, 1},
        {16, 10, O, 6},
        {26, 2, W, 4},
        {28, 10, O, 6}}},
  });
}

// An address between angle brackets is one URI token between two symbols; text in brackets that
// is no address is split as any other word run (or is a tag).
TEST(Tokenizer, AddressesInAngleBrackets) {
  // In the first case the bracketed run of 17 units starts at 16 and becomes 1 + 15 + 1, so the
  // hyphen inside the address does not split it. "<onbekend>" has the form of a tag and therefore
  // stays whole.
  ExpectCases({
      {u"Meld fouten aan <bug-sed@gnu.org>.",
       {{0, 4, W, 5},
        {4, 1, S, 1},
        {5, 6, W, 4},
        {11, 1, S, 1},
        {12, 3, W, 4},
        {15, 1, S, 1},
        {16, 1, Y, 3},
        {17, 15, O, 2},
        {32, 1, Y, 5},
        {33, 1, P, 0, 1}}},
      {u"Zie <https://www.gnu.org/gethelp/>.",
       {{0, 3, W, 5}, {3, 1, S, 1}, {4, 1, Y, 3}, {5, 28, O, 2}, {33, 1, Y, 5}, {34, 1, P, 0, 1}}},
      {u"Zie <https://x.org/a?b=c#d>.",
       {{0, 3, W, 5}, {3, 1, S, 1}, {4, 1, Y, 3}, {5, 21, O, 2}, {26, 1, Y, 5}, {27, 1, P, 0, 1}}},
      {u"<ja|nee>", {{0, 1, Y, 3}, {1, 2, W, 4}, {3, 1, Y, 0}, {4, 3, W, 4}, {7, 1, Y, 5}}},
      {u"<onbekend>", {{0, 10, T, 0}}},
  });
}

TEST(Tokenizer, RecognisedBeginningsAreCutOff) {
  // A cut-off head is recognised again by itself. For "1.2.3." the recognizer ends at 3, so "1.2"
  // is split off and is now a number; of the rest, ".3" is a number too and the last period
  // remains. "1.2.3(45)" is accepted to its end, so nothing is cut.
  ExpectCases({
      {u"1.2.3.", {{0, 3, N, 0x0028}, {3, 2, N, 0x0028}, {5, 1, P, 0, 1}}},
      {u"1.0(345)", {{0, 3, N, 0x0028}, {3, 1, P, 0}, {4, 3, N, 0x0008}, {7, 1, P, 0}}},
      {u"1.2.3(45)", {{0, 9, O, 3}}},
      {u"192.168.0.1/24", {{0, 14, O, 1}}},
      {u"&#XA9;", {{0, 1, P, 0}, {1, 1, P, 0}, {2, 3, W, 0x000B}, {5, 1, P, 0}}},
      {u"<>", {{0, 2, Y, 2}}},
      {u"a<=b", {{0, 1, W, 0x0114}, {1, 2, Y, 4}, {3, 1, W, 0x0114}}},
      {u"zie *.txt of .docx",
       {{0, 3, W, 4}, {3, 1, S, 1}, {4, 5, O, 4}, {9, 1, S, 1}, {10, 2, W, 4}, {12, 1, S, 1}, {13, 5, O, 5}}},
  });
}

TEST(Tokenizer, RtfEscapes) {
  // An escape becomes white space of length 2 with flag 8. With the "detected" option "\n" before
  // a small letter is left alone, since the n may begin a word as in "\nb"; before the capital in
  // "\nB" it is taken as an escape.
  ExpectCases({
      {u"a\\nb", {{0, 1, W, 0x0114}, {1, 2, S, 8}, {3, 1, W, 0x0114}}, {opCleanAllRTFEscapedChars}},
      {u"a\\nb", {{0, 1, W, 0x0114}, {1, 1, P, 0}, {2, 2, W, 4}}, {opCleanDetectedRTFEscapedChars}},
      {u"a\\nB", {{0, 1, W, 0x0114}, {1, 2, S, 8}, {3, 1, W, 0x0111}}, {opCleanDetectedRTFEscapedChars}},
      {u"a\\nb", {{0, 1, W, 0x0114}, {1, 1, P, 0}, {2, 2, W, 4}}, {}},
      // An escaped backslash followed by 'n' is left alone.
      {u"x\\\\ny", {{0, 1, W, 4}, {1, 1, P, 0}, {2, 1, P, 0}, {3, 2, W, 4}}, {opCleanAllRTFEscapedChars}},
      {u"\\tx", {{0, 2, S, 8}, {2, 1, W, 4}}, {opCleanAllRTFEscapedChars}},
  });
}

TEST(Tokenizer, ApostrophesJoinOnlyWithTheOption) {
  const TVtLWordList::TOptions apostrophes{opCleanAllRTFEscapedChars, opNonBreakableApostrophes};
  // With the option the parts form one word whose flags cover both. "l'EUROPE" also gets 0x0400,
  // because the part after the apostrophe is all capitals; "d’Ancona" does not, since "Ancona" has
  // small letters.
  ExpectCases({
      {u"NASA's", {{0, 6, W, 0x0027}}, apostrophes},
      {u"NASA's", {{0, 4, W, 0x0003}, {4, 1, P, 0}, {5, 1, W, 4}}},
      {u"l'EUROPE", {{0, 8, W, 0x0426}}, apostrophes},
      {u"a'b'c", {{0, 5, W, 0x0024}}, apostrophes},
      {u"d\u2019Ancona", {{0, 8, W, 0x0026}}, apostrophes},
  });
}

// ---- Special words in the scan -----------------------------------------------------------------

class SpecialWordScan : public ::testing::Test {
protected:
  void SetUp() override {
    const QString dir = testenv::FreshDir(QStringLiteral("scan"));
    // Lines hold an entry, a tab and its category, after a UTF-8 byte order mark. "www" is listed
    // on purpose, so that a case below can show that it is not matched in a host name.
    testenv::WriteFile(dir + "/w.zvsw",
                       "\xEF\xBB\xBFNew York\tCity\nNASA\tAcronym\n3M\tProduct\nAmsterdam\tCity\nJan\tName\n"
                       "www\tProduct\n");
    FList.LoadFromFile(dir + "/w.zvsw", false);
  }
  TVtLSpecialWordList FList;
};

TEST_F(SpecialWordScan, MatchesWholeEntriesAcrossSpaces) {
  // The codes above 100 come from the category in the file: City gives 103, Acronym 104 and
  // Product 107. "New York" is one token of 8 units, its space included. An entry also matches
  // when written in capitals, but not in small letters.
  ExpectCases(
      {
          {u"In New York.", {{0, 2, W, 5}, {2, 1, S, 1}, {3, 8, O, 103}, {11, 1, P, 0, 1}}},
          {u"IN NEW YORK.", {{0, 2, W, 3}, {2, 1, S, 1}, {3, 8, O, 103}, {11, 1, P, 0, 1}}},
          {u"in new york.", {{0, 2, W, 4}, {2, 1, S, 1}, {3, 3, W, 4}, {6, 1, S, 1}, {7, 4, W, 4}, {11, 1, P, 0, 1}}},
          {u"NASA's", {{0, 4, O, 104}, {4, 1, P, 0}, {5, 1, W, 4}}},
          {u"3M-tape", {{0, 2, O, 107}, {2, 1, Y, 10}, {3, 4, W, 4}}},
          {u"(Amsterdam)", {{0, 1, P, 0}, {1, 9, O, 103}, {10, 1, P, 0}}},
          // Rejected by what follows: a letter, an '@'.
          {u"Amsterdams", {{0, 10, W, 5}}},
          {u"Jan@x.nl", {{0, 8, O, 2}}},
          // The exact pass catches entries that splitting set free.
          {u"x-Amsterdam", {{0, 1, W, 4}, {1, 1, Y, 10}, {2, 9, O, 103}}},
          // Host prefixes are never special words.
          {u"www.x", {{0, 5, O, 2}}},
          // Markup ends the run: an entry at its end, or inside it with the rest as a word.
          {u"New York<b>", {{0, 8, O, 103}, {8, 3, T, 0}}},
          {u"zo NASA<ut>x</ut>", {{0, 2, W, 4}, {2, 1, S, 1}, {3, 4, O, 104}, {7, 10, T, 0}}},
          {u"NASA-x<b>", {{0, 4, O, 104}, {4, 1, Y, 10}, {5, 1, W, 4}, {6, 3, T, 0}}},
      },
      &FList);
}

// ---- Descriptions and predicates ---------------------------------------------------------------

TEST(Descriptions, NameClassesAndFlags) {
  // The same bit reads differently per class: 4 is Lower for a word, NewLine for white space and
  // the sign U+2264 for a symbol. The wcNumber row sets all twelve bits and so fixes the names in
  // bit order. "Unknown" appears only if there is neither a flag text nor a paragraph-end mark.
  struct {
    TWordClass cls;
    std::uint16_t flags, extra;
    const char16_t* name;
    const char16_t* flagText;
  } const cases[] = {
      {wcWord, 0x0005, 0, u"Word", u"Capitalized+Lower"},
      {wcWord, 0x0224, 0, u"Word", u"Lower+Punctuation+Abbreviation"},
      {wcNumber, 0x0FFF, 0, u"Number",
       u"Capitalized+Upper+Lower+Digit+XDigit+Punctuation+Separator+Symbol+Hexa+Abbreviation+UpperApostrophed+Other"},
      {wcWhiteSpace, 0x000F, 1, u"WhiteSpace", u"Space+Tab+NewLine+Other+ParagraphEnd"},
      {wcSymbol, 4, 0, u"Symbol", u"\u2264"},
      {wcSymbol, 16, 0, u"Symbol", u"\u2026"},
      {wcSymbol, 0, 0, u"Symbol", u"Unknown"},
      {wcOther, 2, 0, u"Other", u"URI"},
      {wcOther, 107, 0, u"Other", u"Product"},
      {wcOther, 0, 0, u"Other", u"Unknown"},
      {wcPunctuation, 0, 1, u"Punctuation", u"ParagraphEnd"},
      {wcTag, 0, 0, u"Tag", u"Unknown"},
      {wcUnknown, 0, 0, u"Unknown", u"Unknown"},
      {TWordClass(42), 0, 0, u"Unknown", u"Unknown"},
  };
  for (const auto& c : cases) {
    TVtLWord w(nullptr, 0, 1, c.cls);
    // Flags are written straight into the token, as there is no text from which to compute them.
    w.FFlags = c.flags;
    w.FExtraFlags = c.extra;
    EXPECT_EQ(w.ClassAsString(), Q(c.name));
    EXPECT_EQ(w.FlagsAsString(), Q(c.flagText)) << int(c.cls) << " " << c.flags;
  }
}

TEST(Descriptions, PredicatesFollowTheFlags) {
  auto word = [](std::uint16_t flags, int len = 3, TWordClass cls = wcWord) {
    TVtLWord w(nullptr, 0, len, cls);
    w.FFlags = flags;
    return w;
  };
  // Three conditions must hold together for a token to be split further: class wcWord, more than
  // one unit, and a flag such as punctuation. The two lines below drop one condition each.
  EXPECT_TRUE(word(wfPunctuation).Breakable());
  EXPECT_FALSE(word(wfPunctuation, 1).Breakable());
  EXPECT_FALSE(word(wfPunctuation, 3, wcNumber).Breakable());
  EXPECT_TRUE(word(wfLower).IsNormal());
  EXPECT_FALSE(word(wfLower | wfDigit).IsNormal());
  EXPECT_TRUE(word(wfLower | wfDigit).IsNormalWithNumbers());
  EXPECT_FALSE(word(wfLower | wfOther).IsNormalWithNumbers());
  EXPECT_TRUE(word(wfCapitalized | wfUpper).IsUpperCase());
  EXPECT_FALSE(word(wfCapitalized | wfLower).IsUpperCase());
  // Mixed case includes an ordinary capitalized word, not just words with a capital inside.
  EXPECT_TRUE(word(wfCapitalized | wfLower).IsMixedCase());
  EXPECT_TRUE(word(wfLower | wfUpper).IsMixedCase());
  EXPECT_FALSE(word(wfLower).IsMixedCase());
  EXPECT_TRUE(word(wfUpperApostrophed).IsAposUpperCase());
  EXPECT_TRUE(word(wfAbbreviation).IsAbbreviation());
  EXPECT_FALSE(word(wfAbbreviation, 3, wcOther).IsAbbreviation());
}

TEST(Descriptions, TextAccess) {
  const QString text = QStringLiteral("een huis");
  TVtLWord w(nullptr, 4, 4, wcWord);
  EXPECT_EQ(w.GetText(text), QStringLiteral("huis"));
  // The start counts from 1 within the token: 2 and 2 give units two and three of "huis". A start
  // of 0 acts as 1, and a length past the end of the token is cut back to it.
  EXPECT_EQ(w.GetText(text, 2, 2), QStringLiteral("ui"));
  EXPECT_EQ(w.GetText(text, 3, 10), QStringLiteral("is"));
  EXPECT_EQ(w.GetText(text, 0, 2), QStringLiteral("hu"));
  EXPECT_EQ(w.GetText(text, 5, 1), QString());
  EXPECT_EQ(w.GetText(text, 1, 0), QString());
  // Covers 6 to 15 in a text of 8 units; the result is empty rather than the part that would fit.
  TVtLWord outside(nullptr, 6, 9, wcWord);
  EXPECT_EQ(outside.GetText(text), QString());
  outside.SetFlags(text);  // a token outside its text gets no flags and does no harm
  EXPECT_EQ(outside.FFlags, 0);
}

TEST(WordList, RefillsAndKeepsItsOptions) {
  TVtLWordList list(QStringLiteral("a b"), {opNonBreakableApostrophes});
  EXPECT_EQ(list.Words().size(), 3u);
  // The empty option set does not clear the one given to the constructor: "l'AMOUR" still comes
  // out as one word, which needs opNonBreakableApostrophes.
  list.FromSegment(QStringLiteral("l'AMOUR"), {}, nullptr);
  ASSERT_EQ(list.Words().size(), 1u);
  EXPECT_TRUE(list.Words()[0].IsAposUpperCase());
  // Tokens point back to the list that made them, and the options are read through that pointer,
  // so a token should not outlive its list.
  EXPECT_EQ(list.Words()[0].FWordList, &list);
  list.FromSegment(QString(), {}, nullptr);
  EXPECT_TRUE(list.Words().empty());
}

// ---- The work list splits exactly like the recursive definition ------------------------------------

// A list whose refinement passes are switched off, to see the tokens of the scan and the splitting.
class TRawList : public TVtLWordList {
public:
  using TVtLWordList::TVtLWordList;
  // Takes effect only after construction: while the base constructor runs, a virtual call reaches
  // the base version. That is why the tests construct a TRawList with an empty view and then pass
  // the text to FromSegment.
  void PostProcess(QStringView, const TVtLSpecialWordList*) override {}
};

// Rebuilds the model's input from the finished raw tokens. White space and tags are copied as they
// are; the stretch between them is joined into one word token again and split by the recursive
// model. For "a-b c" the units 0 to 3 go in as one token, the space is copied, and "c" follows as
// a second run.
std::string ReferenceTokens(QStringView text, const TVtLWordArray& raw) {
  std::vector<TVtLWord> ref;
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw[i].FClass == wcWhiteSpace || raw[i].FClass == wcTag) {
      ref.push_back(raw[i++]);
      continue;
    }
    // A word run of the scan: everything up to the next white space or tag.
    std::size_t j = i;
    while (j < raw.size() && raw[j].FClass != wcWhiteSpace && raw[j].FClass != wcTag) ++j;
    const int start = raw[i].FPos;
    const int end = raw[j - 1].FPos + raw[j - 1].FLen;
    // Index -1 appends. The passes of the model run from that index to the end of the list, so
    // runs already split are not visited again.
    refsplit::AddWord(ref, text, TVtLWord(raw[i].FWordList, start, end - start, wcWord), -1);
    i = j;
  }
  return Describe(ref);
}

TEST(Splitting, MatchesTheRecursiveModelOnRandomTexts) {
  const QString alphabet = Q(u"aZ09.,:;/@&#*()[]{}<>=+-_'\"%~!?xXeE\u00B7\u00AB\u00BB\u2212\u2264\u00E9 w.");
  std::mt19937 random(4711);
  // The model is slow, so 2500 rounds stay within 24 units and just the last 500 go up to 120. The
  // fixed seed gives the same texts on each run.
  for (int round = 0; round < 3000; ++round) {
    const int length = 1 + int(random() % (round < 2500 ? 24 : 120));
    QString text;
    for (int k = 0; k < length; ++k) text += alphabet[int(random() % alphabet.size())];
    for (const auto options : {TVtLWordList::TOptions{}, TVtLWordList::TOptions{opNonBreakableApostrophes}}) {
      TRawList raw(QStringView(), options);
      raw.FromSegment(text, options, nullptr);
      ASSERT_EQ(Describe(raw.Words()), ReferenceTokens(text, raw.Words())) << text.toStdString();
    }
  }
}

TEST(Splitting, LongTokensGetTheSameFlagsAsShortOnes) {
  // Long tokens take their flags from tables over the text; compare with a direct count.
  const QString alphabet = Q(u"aZ09.'_\u00B7 \u2019\u00E9\u4E2D\u20ACF") + QChar(0xD800);
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    QString text;
    for (int k = 0; k < 300; ++k) text += alphabet[int(random() % alphabet.size())];
    for (const bool apostrophes : {false, true}) {
      // One scan object serves 50 probes, so its tables are tested at arbitrary offsets, not just
      // from the start of the text.
      const vtl::TScanText t(text, apostrophes);
      for (int probe = 0; probe < 50; ++probe) {
        const int a = int(random() % 300);
        // b may equal a, which tests the empty range, and may reach 300, the end of the text.
        const int b = a + int(random() % (300 - a + 1));
        ASSERT_EQ(t.WordFlags(a, b), vtl::ComputeWordFlagsDirect(QStringView(text).sliced(a, b - a), apostrophes))
            << a << ".." << b;
      }
    }
  }
}

// ---- The refinement passes match a plain model that inserts and erases by index -----------------

bool One(QStringView s, const TVtLWord& t, TWordClass cls, QStringView chars) {
  return t.FClass == cls && t.FLen == 1 && chars.contains(s[t.FPos]);
}

// Tokens that the look-ahead for an abbreviation steps over when it searches for the next real
// content.
bool Skippable(const TVtLWord& t) { return t.FClass == wcWhiteSpace || t.FClass == wcTag; }

// The order of the steps matters. The final mark is split off first, so that the next step can
// turn it into punctuation; abbreviations look for a period of that class; paragraph ends come
// after them, because a period joined to its word no longer ends anything. Elided words are joined
// last.
void ModelPostProcess(TVtLWordArray& w, QStringView s, bool apostrophes) {
  if (w.empty()) return;
  auto size = [&] { return int(w.size()); };
  // A final punctuation mark stands alone.
  int i = size() - 1;
  while (i >= 1 && w[i].FClass == wcWhiteSpace) --i;
  // A token that stands alone at index 0 is left whole, which is why the text "3." remains one
  // number while "kost 3." loses its period to a token of its own.
  if (i >= 1) {
    TVtLWord& t = w[i];
    const int lastUnit = t.FPos + t.FLen - 1;
    if (t.FClass != wcSymbol && t.FClass != wcOther && t.FLen >= 2 && vtl::IsPunct(s[lastUnit].unicode())) {
      t.FLen -= 1;
      t.SetFlags(s);
      TVtLWord mark(t.FWordList, lastUnit, 1, wcWord);
      mark.SetFlags(s);
      // The insertion may move the elements, so the reference t must not be used after it.
      w.insert(w.begin() + i + 1, mark);
    }
  }
  // Words of only punctuation or only symbols.
  for (TVtLWord& t : w) {
    if (t.FClass != wcWord) continue;
    // The comparison is with the whole flag value, not a single bit: "_a" has further flags and
    // stays a word. The class changes before SetFlags is called, since the flags depend on it: a
    // "<" goes from 0x0080 to symbol code 3.
    if (t.FFlags == 0x0020) t.FClass = wcPunctuation;
    else if (t.FFlags == 0x0080) t.FClass = wcSymbol;
    else continue;
    t.SetFlags(s);
  }
  // Abbreviations.
  for (int i = size() - 3; i >= 0; --i) {
    // Goes from right to left, so that erasing the period behind i leaves the indices still to be
    // visited unchanged. It starts at size - 3 because a join needs a period and something after
    // it.
    const TVtLWord& t = w[i];
    const bool up = t.FFlags & 0x0002;
    // Candidates have at most 5 units, no digit, punctuation or symbol (mask 0x00A8) and no inner
    // capital. "bijv" (0x0004) and "Zo" (0x0005) qualify; "BTW" (0x0003) does not.
    if (t.FClass != wcWord || t.FLen > 5 || (t.FFlags & 0x00A8) ||
        !(((t.FFlags & 0x0004) && !up) || ((t.FFlags & 0x0001) && !up)))
      continue;
    if (!One(s, w[i + 1], wcPunctuation, u".")) continue;
    int j = i + 2;
    while (j < size() && w[j].FClass == wcTag) ++j;
    if (j >= size()) continue;
    bool join = false;
    if (One(s, w[j], wcPunctuation, u")]}")) {
      int k = j + 1;
      while (k < size() && Skippable(w[k])) ++k;
      // More content must follow the bracket: "blz.) en" joins, but with "blz.)" at the end of the
      // text k reaches the size and the period stays apart.
      join = k < size();
    } else if (One(s, w[j], wcPunctuation, u",.:;")) {
      join = true;
    } else if (w[j].FClass == wcWhiteSpace) {
      int k = j;
      while (k < size() && Skippable(w[k])) ++k;
      if (k < size()) {
        // A next word without a leading capital continues the sentence. After an opening bracket
        // the rule is narrower: the word needs a capital that is not its first letter, so "(iOS"
        // joins and "(BTW" does not. If a number follows the white space, there is no join.
        if (w[k].FClass == wcWord) join = !(w[k].FFlags & 0x0001);
        else if (One(s, w[k], wcPunctuation, u"([{") && k + 1 < size())
          join = w[k + 1].FClass == wcWord && (w[k + 1].FFlags & 0x0002) && !(w[k + 1].FFlags & 0x0001);
      }
    }
    if (!join) continue;
    w[i].FLen += 1;
    w[i].SetFlags(s);
    // Must come after SetFlags, which computes the flags afresh: "bijv." gets 0x0024 there and
    // 0x0224 here.
    w[i].FFlags |= 0x0200;
    w.erase(w.begin() + i + 1);
  }
  // Paragraph ends.
  for (int i = 0; i < size(); ++i) {
    if (!One(s, w[i], wcPunctuation, u".")) continue;
    int j = i + 1;
    while (j < size() && w[j].FClass == wcWhiteSpace) ++j;
    // The mark goes to the last white space token after the period, or to the period itself when
    // it is the final token. If something else follows directly, nothing is marked.
    if (j > i + 1) w[j - 1].FExtraFlags |= 1;
    else if (i + 1 == size()) w[i].FExtraFlags |= 1;
  }
  // Elided words.
  if (!apostrophes) return;
  for (int i = size() - 3; i >= 0; --i) {
    // An erase may have shortened the list since the loop began. With a ' b ' c, the join at 2
    // leaves three tokens, so at i = 1 there is no longer a token at i + 2; at 0 the whole chain
    // is then joined.
    if (i + 2 >= size()) continue;
    if (w[i].FClass != wcWord || w[i + 2].FClass != wcWord) continue;
    if (!One(s, w[i + 1], wcPunctuation, u"'\u2019")) continue;
    // Read before the join, because the token at i + 2 is erased below. For "EUROPE" it is true:
    // capitalized and without small letters.
    const bool restUpper = (w[i + 2].FFlags & 0x0001) && !(w[i + 2].FFlags & 0x0004);
    w[i].FLen = w[i + 2].FPos + w[i + 2].FLen - w[i].FPos;
    w[i].SetFlags(s);
    if (restUpper) w[i].FFlags |= 0x0400;
    w.erase(w.begin() + i + 1, w.begin() + i + 3);
  }
}

TEST(Refinement, MatchesTheIndexModelOnRandomTexts) {
  // The period and the space occur more than once to make them likelier, since most of the rules
  // turn on them.
  const char16_t* const pieces[] = {u"bijv",   u"Een", u"iOS", u"BTW",     u"a",   u"Zo",  u".",    u".",
                                    u".",      u" ",   u" ",   u"  ",      u"\n",  u"(",   u")",    u"[",
                                    u"]",      u"{",   u",",   u":",       u";",   u"<b>", u"</b>", u"'",
                                    u"\u2019", u"s",   u"3",   u"eHealth", u"x-y", u"!",   u"3.",   u"www.x.nl"};
  std::mt19937 random(1234);
  for (int round = 0; round < 5000; ++round) {
    QString text;
    const int count = 1 + int(random() % 12);
    for (int k = 0; k < count; ++k) text += Q(pieces[random() % std::size(pieces)]);
    for (const auto options : {TVtLWordList::TOptions{}, TVtLWordList::TOptions{opNonBreakableApostrophes}}) {
      const TVtLWordList real(text, options);
      TRawList raw(QStringView(), options);
      raw.FromSegment(text, options, nullptr);
      TVtLWordArray model = raw.Words();
      // The apostrophe option is all the model needs to know. Both lists are built without special
      // words, so it has no step for them.
      ModelPostProcess(model, text, options.Contains(opNonBreakableApostrophes));
      ASSERT_EQ(Describe(real.Words()), Describe(model)) << text.toStdString();
    }
  }
}

// ---- Hostile input ---------------------------------------------------------------------------------

TEST(HostileInput, LongRunsTokenizeCompletely) {
  const int n = 200000;
  struct {
    const char* name;
    QString text;
    // 0 means that the number of tokens is not checked, only the coverage. The dot run has 199998
    // periods, which pair up in threes as 66666 ellipsis symbols, hence n / 3.
    std::size_t tokens;
  } const cases[] = {
      {"punctuation run", QString(n, QLatin1Char('!')), std::size_t(n)},
      {"bracket run", QString(n, QLatin1Char('(')), std::size_t(n)},
      {"dot run", QString(n / 3 * 3, QLatin1Char('.')), std::size_t(n / 3)},
      {"one long word", QString(n, QLatin1Char('a')), 1},
      {"word with a final mark", QString(n, QLatin1Char('a')) + QLatin1Char('!'), 2},
      {"unterminated tags", QStringLiteral("<a b='").repeated(n / 6), 0},
      {"nested tags", QStringLiteral("<b>").repeated(n / 6) + QStringLiteral("</b>").repeated(n / 8),
       std::size_t(n / 6 + n / 8)},
      {"lone surrogates", QString(n, QChar(0xD800)), 1},
      {"apostrophe chain", QStringLiteral("a'").repeated(n / 2), 0},
      {"abbreviation chain", QStringLiteral("a. ").repeated(n / 3), 0},
      {"at signs", QString(n, QLatin1Char('(')) + QStringLiteral("@a.b"), 0},
      {"scheme chars", QStringLiteral("a-").repeated(n / 2), std::size_t(n)},
  };
  for (const auto& c : cases) {
    for (const auto options :
         {TVtLWordList::TOptions{opCleanAllRTFEscapedChars}, TVtLWordList::TOptions{opNonBreakableApostrophes}}) {
      // At about 200000 units, work that grows with the square of the length, or one nested call
      // per token, would show as a test that hardly ends or exhausts the stack.
      const TVtLWordList list(c.text, options);
      EXPECT_EQ(CheckCoverage(c.text, list.Words()), "") << c.name;
      if (c.tokens) {
        EXPECT_EQ(list.Words().size(), c.tokens) << c.name;
      }
    }
  }
}

TEST(HostileInput, NulEndsTheText) {
  QString text = QStringLiteral("een <b>huis</b>");
  // The text becomes "een <b", a U+0000 and the rest. QString keeps the units after it, so its
  // size is no guide here. The tag is cut before its ">", so "<" and "b" come out as a symbol and
  // a word.
  text.insert(6, QChar(0));
  const TVtLWordList list(text, {opCleanAllRTFEscapedChars});
  EXPECT_EQ(CheckCoverage(text, list.Words()), "");
  EXPECT_EQ(Describe(list.Words()), Describe({{0, 3, W, 4}, {3, 1, S, 1}, {4, 1, Y, 3}, {5, 1, W, 0x0114}}));
  const QString leading = QChar(0) + QStringLiteral("ab");
  EXPECT_TRUE(TVtLWordList(leading, {}).Words().empty());
}

}  // namespace
