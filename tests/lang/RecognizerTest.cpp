// The recognizers over whole texts: what is accepted, where it ends, and the class and code given.

#include "LangTestUtil.h"
#include "lang/USegment.h"

#include <gtest/gtest.h>

#include <random>

using namespace langtest;

namespace {

// Feeds whole texts and sub-ranges to Recognize and checks where acceptance ends, which class
// comes back and which flags or code. Table rows go through ExpectRecognized, which renders the
// actual and the expected result with Describe, so a mismatch prints both in full. A refusal shows
// as an end equal to the start with the class still wcWord; the flags then describe the text as a
// word, so refused rows list them too. Further tests pin the symbol table, the limits of the range
// and, on random texts, that the surroundings of a range do not count.
struct TRecognized {
  const char16_t* text;
  TWordClass kind;  // wcWord: nothing accepted
  std::uint16_t flags;
  int end;
};

// Recognizes the whole text of each case and compares end, class and flags. `initialFlags` is what
// the flags hold before the call, so a case can show that the recognizer sets them.
template <size_t N>
void ExpectRecognized(const TRecognized (&cases)[N], std::uint16_t initialFlags) {
  for (const auto& c : cases) {
    const QString text = Q(c.text);
    TWordClass kind = wcWord;
    std::uint16_t flags = initialFlags;
    const int end = Recognize(text, 0, int(text.size()), kind, nullptr, flags);
    // The range starts at 0, so the returned end is also the accepted length that Describe takes
    // as its second argument.
    EXPECT_EQ(Describe(0, end, kind, flags, 0), Describe(0, c.end, c.kind, c.flags, 0)) << text.toStdString();
  }
}

TEST(Recognize, NumbersVersionsAndAddresses) {
  const TRecognized cases[] = {
      {u"2012", wcNumber, 0x0008, 4},
      {u"0x1F", wcNumber, 0x000E, 4},
      {u"1.000.000", wcNumber, 0x0028, 9},
      {u"1,000.50", wcNumber, 0x0028, 8},
      {u"3,5", wcNumber, 0x0028, 3},
      {u"1,23", wcNumber, 0x0028, 4},
      {u".5", wcNumber, 0x0028, 2},
      {u",5", wcNumber, 0x0028, 2},
      {u"3.", wcNumber, 0x0028, 2},
      {u"1e5", wcNumber, 0x011C, 3},
      {u"1,5e-3", wcNumber, 0x002C, 6},
      {u"1.2e", wcWord, 0x002C, 0},
      {u"0x", wcWord, 0x000C, 0},
      {u"1.2.3", wcOther, ecVersion, 5},
      {u"1.2.3.", wcOther, ecVersion, 3},
      {u"1.2.3(45)", wcOther, ecVersion, 9},
      {u"1.0(345)", wcNumber, 0x0028, 3},
      {u"192.168.0.1/24", wcOther, ecIPv4, 14},
      {u"192.168.0.1/33", wcOther, ecIPv4, 11},
      {u"192.168.0.256", wcOther, ecVersion, 13},
      {u"1.2.3.4.", wcOther, ecVersion, 3},
  };
  ExpectRecognized(cases, 0xFFFF);
}

TEST(Recognize, UrisHostsMailEntitiesAndFileNames) {
  const TRecognized cases[] = {
      {u"http://[2001:db8::1]/x", wcOther, ecURI, 22},
      {u"http://[2001:db8::1", wcWord, 0x002C, 0},
      {u"https://www.example.com/pad/a?q=1#frag.", wcOther, ecURI, 39},
      {u"http://a.nl:8080/x", wcOther, ecURI, 18},
      {u"http://a.nl:x", wcWord, 0x0024, 0},
      {u"http://host?x", wcWord, 0x0024, 0},
      {u"http://a/b//c", wcWord, 0x0024, 0},
      {u"http://a/", wcOther, ecURI, 9},
      {u"mailto:jan@example.nl", wcOther, ecURI, 21},
      {u"zie:dit", wcOther, ecURI, 7},
      {u"jan@example.nl", wcOther, ecURI, 14},
      {u"jan@x", wcWord, 0x0024, 0},
      {u"@x.nl", wcWord, 0x0024, 0},
      {u"ftp.example.org", wcOther, ecURI, 15},
      {u"www.example.com.", wcOther, ecURI, 16},
      {u"Www.example.com", wcWord, 0x0025, 0},
      {u"&amp;", wcOther, ecXMLEntity, 5},
      {u"&amp;x", wcOther, ecXMLEntity, 5},
      {u"&#169;", wcOther, ecXMLEntity, 6},
      {u"&#xA9;", wcOther, ecXMLEntity, 6},
      {u"&#XA9;", wcWord, 0x002A, 0},
      {u"&amp", wcWord, 0x0024, 0},
      // An escaped reference shows a reference: its name is part of the entity.
      {u"&amp;quot;", wcOther, ecXMLEntity, 10},
      {u"&amp;amp;lt;x", wcOther, ecXMLEntity, 12},
      {u"&amp;#169;", wcOther, ecXMLEntity, 10},
      {u"&amp;quot", wcOther, ecXMLEntity, 5},
      {u"&lt;gt;", wcOther, ecXMLEntity, 4},
      {u"*.txt", wcOther, ecFileName, 5},
      {u".docx", wcOther, ecExtension, 5},
      {u"*.", wcSymbol, 14, 1},
  };
  ExpectRecognized(cases, 0);
}

TEST(Recognize, Symbols) {
  // Here the flags column is a symbol code, shared by spellings of one sign: "<>" and U+2260 both
  // give 2. Of "<>" both units are taken, not just "<" with code 3. The euro sign is refused and
  // keeps the word flag 0x0080.
  const TRecognized cases[] = {
      {u"<=", wcSymbol, 4, 2},        {u"...", wcSymbol, 16, 3},    {u"\u00B1", wcSymbol, 12, 1},
      {u"<>", wcSymbol, 2, 2},        {u"<", wcSymbol, 3, 1},       {u"==", wcSymbol, 1, 2},
      {u"\u2260", wcSymbol, 2, 1},    {u"\u2212", wcSymbol, 10, 1}, {u"\u221E", wcSymbol, 13, 1},
      {u"\u20AC", wcWord, 0x0080, 0}, {u"..", wcWord, 0x0020, 0},
  };
  ExpectRecognized(cases, 0);
}

TEST(Recognize, NeverLooksPastTheRange) {
  const QString text = QStringLiteral("1.5x &amp; 1.2.3.");
  TWordClass kind = wcWord;
  std::uint16_t flags = 0;
  EXPECT_EQ(Recognize(text, 0, 3, kind, nullptr, flags), 3);
  EXPECT_EQ(kind, wcNumber);
  // Set back so that the check below reads the outcome of this call and not the wcNumber of the
  // previous one.
  kind = wcWord;
  EXPECT_EQ(Recognize(text, 5, 9, kind, nullptr, flags), 5);  // "&amp" without its ';'
  EXPECT_EQ(kind, wcWord);
  // If the range took in the period at 16, acceptance would stop after "1.2", at 14, as the
  // "1.2.3." row of the number table shows.
  EXPECT_EQ(Recognize(text, 11, 16, kind, nullptr, flags), 16);  // "1.2.3" without the final '.'
  EXPECT_EQ(kind, wcOther);
  EXPECT_EQ(flags, ecVersion);
  // Ranges outside the text are refused.
  kind = wcWord;
  EXPECT_EQ(Recognize(text, 10, 99, kind, nullptr, flags), 10);
  EXPECT_EQ(kind, wcWord);
}

TEST(Recognize, SymbolTableAndSigns) {
  ASSERT_EQ(std::size(SymbolMappings), 23u);
  EXPECT_EQ(Q(SymbolMappings[0].Text), QStringLiteral("..."));
  EXPECT_EQ(SymbolMappings[0].Value, 16);
  EXPECT_EQ(Q(SymbolMappings[22].Text), QStringLiteral("+"));
  EXPECT_EQ(SymbolMappings[22].Value, 15);
  const char16_t* const signs[] = {u"=", u"\u2260", u"<",      u"\u2264", u">",      u"\u2265", u"\u2248", u"\u2261",
                                   u"/", u"-",      u"\u2310", u"\u00B1", u"\u221E", u"x",      u"+",      u"\u2026"};
  // Codes run from 1 to 16 and the array from 0, hence code - 1. The sign is a single character
  // even where the matched text is longer: "..." has code 16, whose sign is U+2026.
  for (std::uint16_t code = 1; code <= 16; ++code) EXPECT_EQ(SymbolSign(code), Q(signs[code - 1])) << code;
  EXPECT_EQ(SymbolSign(0), QString());
  EXPECT_EQ(SymbolSign(17), QString());

  const QString text = QStringLiteral("<>=");
  TWordClass kind = wcWord;
  std::uint16_t code = 0;
  // "<>" is taken as one symbol and the "=" at index 2 is left over.
  EXPECT_EQ(MatchSymbol(text, 0, 3, kind, code), 2);
  EXPECT_EQ(kind, wcSymbol);
  EXPECT_EQ(code, 2);
  kind = wcWord;
  EXPECT_EQ(MatchSymbol(text, 0, 1, kind, code), 1);  // only "<" fits the range
  EXPECT_EQ(code, 3);
}

}  // namespace

namespace {

// What a range is recognised as may depend only on the code units inside it: the same units cut
// out of a longer text, with anything before and after them, give the same answer.
TEST(Recognize, DependsOnlyOnTheRange) {
  const QString alphabet = QStringLiteral("a09.,:;/@&#*()[]{}<>=+-_'%?xXeEwF~!$ ");
  std::mt19937 random(2718);
  for (int round = 0; round < 20000; ++round) {
    QString text;
    // One round in four may reach 90 units, the others 30.
    const int length = 1 + int(random() % (round % 4 == 0 ? 90 : 30));
    for (int k = 0; k < length; ++k) text += alphabet[int(random() % alphabet.size())];
    // The range is never empty and never leaves the text: with length 10 and first 7, last is 8, 9
    // or 10.
    const int first = int(random() % length);
    const int last = first + 1 + int(random() % (length - first));
    const QString alone = text.sliced(first, last - first);
    TWordClass kind = wcWord, aloneKind = wcWord;
    std::uint16_t flags = 0, aloneFlags = 0;
    const int end = Recognize(text, first, last, kind, nullptr, flags);
    const int aloneEnd = Recognize(alone, 0, int(alone.size()), aloneKind, nullptr, aloneFlags);
    // The cut-out text starts at 0, so its end is already a length, while the end in the long text
    // must have first subtracted.
    ASSERT_EQ(Describe(first, end - first, kind, flags, 0), Describe(first, aloneEnd, aloneKind, aloneFlags, 0))
        << text.toStdString() << " [" << first << ", " << last << ")";
  }
}

}  // namespace
