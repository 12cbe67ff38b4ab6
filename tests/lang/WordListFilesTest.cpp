// The special-words list: the file format, the upper-case variants, the order, and the searches.

#include "LangTestUtil.h"
#include "lang/USegment.h"
#include "lang/UTextScan.h"
#include "support/TestEnv.h"

#include <QFile>
#include <random>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace langtest;

namespace {

// Checks how the special-words list is loaded from files, ordered and searched. The fixture writes
// raw bytes to files in a test folder, loads them into a list and compares the resulting texts and
// fields. The tests after it mostly build lists in memory, where the entries must be sorted before
// a search. A plain reference search then serves as the measure for Find on random texts, and the
// line parser is also called directly, without a file.
class SpecialWords : public ::testing::Test {
protected:
  // Each call takes the next number, so a test can load several files without overwriting an
  // earlier one.
  QString Write(const QByteArray& bytes) {
    const QString path = FDir + QStringLiteral("/w%1.zvsw").arg(++FCount);
    testenv::WriteFile(path, bytes);
    return path;
  }
  // Copies the texts in list order, so a comparison with the result checks the sorting and the
  // number of entries as well as the content.
  static std::vector<std::string> Texts(const TVtLSpecialWordList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].FText.toStdString());
    return out;
  }
  // Gives null when no entry equals the text exactly. The pointer refers into the list, which must
  // outlive it and not be reloaded meanwhile.
  static const TVtLSpecialWord* Entry(const TVtLSpecialWordList& list, const QString& text) {
    int index = -1;
    return list.BinarySearch(text, index) ? &list[index] : nullptr;
  }

  // GoogleTest builds a new fixture object for each test, so the folder is requested again and the
  // file count restarts at 0.
  QString FDir = testenv::FreshDir(QStringLiteral("specialwords"));
  int FCount = 0;
};

using Strings = std::vector<std::string>;

TEST_F(SpecialWords, AddsUpperCaseFormsOutsideAddendumMode) {
  TVtLSpecialWordList list(
      Write("\xEF\xBB\xBF"
            "Amsterdam\tCity\nNAVO\n"));
  // Two lines give three entries: Amsterdam gains AMSTERDAM with the same type, while NAVO is
  // already in capitals and is not doubled. Capitals have lower code units than small letters, so
  // AMSTERDAM comes first.
  EXPECT_EQ(Texts(list), (Strings{"AMSTERDAM", "Amsterdam", "NAVO"}));
  EXPECT_EQ(list[0].FType, swCity);
  EXPECT_EQ(list[1].FType, swCity);
  EXPECT_EQ(list[2].FType, swNone);

  TVtLSpecialWordList addendum;
  // The second argument selects addendum mode, which takes the words only as written.
  addendum.LoadFromFile(Write("Amsterdam\n"), true);
  EXPECT_EQ(Texts(addendum), (Strings{"Amsterdam"}));
  const TVtLWordList words(QStringLiteral("amsterdam Amsterdam"), {opCleanAllRTFEscapedChars}, &addendum);
  // The three tokens are amsterdam, the space and Amsterdam. Matching respects case, so only the
  // last one becomes wcOther.
  ASSERT_EQ(words.Words().size(), 3u);
  EXPECT_EQ(words.Words()[0].FClass, wcWord);
  EXPECT_EQ(words.Words()[2].FClass, wcOther);
}

TEST_F(SpecialWords, ReloadingReplacesEverythingAndAddendaAdd) {
  TVtLSpecialWordList list(Write("Utrecht\tCity\n"));
  // Addendum mode keeps the Utrecht entries and adds Gouda without GOUDA; the later load with
  // false drops all of them first.
  list.LoadFromFile(Write("Gouda\n"), true);
  EXPECT_EQ(Texts(list), (Strings{"Gouda", "UTRECHT", "Utrecht"}));
  list.LoadFromFile(Write("Delft\n"), false);
  EXPECT_EQ(Texts(list), (Strings{"DELFT", "Delft"}));
  // Missing files and empty names change nothing and report nothing.
  list.LoadFromFile(FDir + QStringLiteral("/missing.zvsw"), false);
  list.LoadFromFile(QString(), false);
  list.LoadFromFile(FDir, false);  // a folder is no file
  EXPECT_EQ(Texts(list), (Strings{"DELFT", "Delft"}));
}

TEST_F(SpecialWords, ParsesTheFourFields) {
  const TVtLSpecialWordList list(
      Write("\xEF\xBB\xBF"
            "# plaatsnamen\r\n"
            "\r\n"
            " Amsterdam \tCity \r\n"
            "Verenigde Staten\tCountry\tM\tP\r\n"
            "Utrecht\tcity\tf\tp\n"
            "Zwolle\tCITY\tMM\tS\textra\tmore\n"
            "Oss\tStad\tN\tN\n"
            "\tCity\n"
            "   \t  \n"
            "Ede"));
  // The line is trimmed as a whole, not field by field, so Amsterdam keeps the blank before its
  // TAB. Type names match in any case, but the small letters f and p and the two-letter MM all
  // give 0. An unlisted type such as Stad gives swNone, and fields after the fourth are ignored.
  const struct {
    const char16_t* text;
    std::uint16_t type;
    char16_t gender, number;
  } expected[] = {
      {u"Amsterdam ", swCity, 0, 0},
      {u"Verenigde Staten", swCountry, u'M', u'P'},
      {u"Utrecht", swCity, 0, 0},
      {u"Zwolle", swCity, 0, u'S'},
      {u"Oss", swNone, u'N', u'N'},
      {u"Ede", swNone, 0, 0},
      // Trimming comes first: a line that starts with a TAB loses it.
      {u"City", swNone, 0, 0},
  };
  for (const auto& e : expected) {
    const TVtLSpecialWord* entry = Entry(list, Q(e.text));
    ASSERT_NE(entry, nullptr) << Q(e.text).toStdString();
    EXPECT_EQ(entry->FType, e.type) << Q(e.text).toStdString();
    EXPECT_EQ(entry->FGender, e.gender) << Q(e.text).toStdString();
    EXPECT_EQ(entry->FNumber, e.number) << Q(e.text).toStdString();
  }
  EXPECT_NE(Entry(list, QStringLiteral("VERENIGDE STATEN")), nullptr);
  EXPECT_EQ(Entry(list, QStringLiteral("# plaatsnamen")), nullptr);
  // Seven lines yield an entry, each with an added upper-case form, which makes 14. The comment
  // line, the empty line and the line of blanks yield none.
  EXPECT_EQ(list.Count(), 14);
}

TEST_F(SpecialWords, ReadsEveryEncoding) {
  const QString word = QStringLiteral("Curaçao");
  const QString line = word + QStringLiteral("\tCountry\n");
  // The mark in front must have the same byte order as the text: FF FE for little endian, FE FF
  // for big endian.
  auto utf16 = [&](bool littleEndian) {
    return littleEndian ? QByteArray("\xFF\xFE", 2) + testenv::Utf16le(line)
                        : QByteArray("\xFE\xFF", 2) + testenv::Utf16be(line);
  };
  // Without a mark the system code page is used: UTF-8 in the tests' locale.
  for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + word.toUtf8() + "\tCountry\n", utf16(true), utf16(false),
                                  word.toUtf8() + "\tCountry\n"}) {
    const TVtLSpecialWordList list(Write(bytes));
    // One word and its upper-case form. The ç has to become Ç, so a wrong decoding would show in
    // both texts.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].FText, QStringLiteral("CURAÇAO"));
    EXPECT_EQ(list[1].FText, word);
    EXPECT_EQ(list[1].FType, swCountry);
  }
}

TEST_F(SpecialWords, AFileThatCannotBeOpenedIsAnError) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no permission bits that keep the owner from reading";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
#endif
  const QString path = Write("Gouda\n");
  // An empty permission set leaves a file that exists but cannot be opened. That must throw,
  // whereas a missing file is passed over silently.
  QFile::setPermissions(path, QFileDevice::Permissions());
  TVtLSpecialWordList list;
  EXPECT_THROW(list.LoadFromFile(path, true), EVtLFileError);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

#ifndef _WIN32  // named pipes, devices and symbolic links of POSIX file systems
TEST_F(SpecialWords, PipesDevicesAndLinkedAddendaAreNotRead) {
  const QString plain = Write("Gouda\n");
  const QString fifo = FDir + QStringLiteral("/fifo.zvsw");
  // Opening a pipe for reading normally blocks until a writer appears, and there is none here, so
  // the loader has to refuse it without waiting.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString zero = FDir + QStringLiteral("/zero.zvsw");
  // This device and the next one never reach an end, so reading them whole would not finish.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  const QString random = FDir + QStringLiteral("/random.zvsw");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), random));
  const QString linked = FDir + QStringLiteral("/linked.txt");
  ASSERT_TRUE(QFile::link(plain, linked));
  for (const QString& path : {fifo, zero, random}) {
    for (const bool addendum : {false, true}) {
      TVtLSpecialWordList list;
      EXPECT_THROW(list.LoadFromFile(path, addendum), EVtLFileError) << path.toStdString();  // at once
    }
  }
  // The special-words file may be a link (the plug-in folder links its dictionary files); an
  // addendum, the user's own file, never is read through one.
  TVtLSpecialWordList list;
  list.LoadFromFile(linked, false);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"GOUDA", "Gouda"}));
  EXPECT_THROW(list.LoadFromFile(linked, true), EVtLFileError);
  // The refused addendum leaves the two entries of the previous load in place.
  EXPECT_EQ(list.Count(), 2);
}

#endif

TEST(SpecialWordOrder, IsOrdinalWithPrefixesFirst) {
  EXPECT_LT(TVtLSpecialWordComparer::CompareText(u"New", u"New York"), 0);
  EXPECT_LT(TVtLSpecialWordComparer::CompareText(u"NEW", u"New"), 0);
  EXPECT_LT(TVtLSpecialWordComparer::CompareText(u"Zoo", u"\u00C9cole"), 0);  // by code unit, no locale
  // Surrogates are compared as plain code units, D800 below E000. An order by code point would
  // place the characters they encode above U+E000.
  EXPECT_GT(TVtLSpecialWordComparer::CompareText(u"\uE000", QString(QChar(0xD800))), 0);
  EXPECT_EQ(TVtLSpecialWordComparer::CompareText(u"a b", u"a b"), 0);
}

// Add brings in no upper-case forms, so the list holds just the given texts. They may come in any
// order, since Sort runs before the list is returned.
TVtLSpecialWordList ListOf(std::initializer_list<const char16_t*> texts) {
  TVtLSpecialWordList list;
  for (const char16_t* t : texts) list.Add(std::make_unique<TVtLSpecialWord>(Q(t), swCity, 0, 0));
  list.Sort();
  return list;
}

TEST(SpecialWordFind, ReturnsTheLongestEntryThatIsAPrefix) {
  // Sorted, this is Amsterdam, New, New York, New York City, Newark, because a space is below any
  // letter. For Newton the nearest entry below is Newark, which is no prefix, so the search must
  // get past both New York entries to reach New. A match need not end at a word boundary:
  // Amsterdammer finds Amsterdam.
  const TVtLSpecialWordList list = ListOf({u"Newark", u"New York", u"New", u"New York City", u"Amsterdam"});
  const struct {
    const char16_t* text;
    const char16_t* found;  // null: none
  } cases[] = {
      {u"New York is groot", u"New York"},
      {u"New York City Hall", u"New York City"},
      {u"New Zealand", u"New"},
      {u"Newton", u"New"},
      {u"Newark", u"Newark"},
      {u"New", u"New"},
      {u"Ne", nullptr},
      {u"Amsterdammer", u"Amsterdam"},
      {u"Berlin", nullptr},
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    int pos = -1;
    const bool found = list.Find(Q(c.text), pos);
    EXPECT_EQ(found, c.found != nullptr) << Q(c.text).toStdString();
    if (found && c.found) {
      EXPECT_EQ(list[pos].FText, Q(c.found)) << Q(c.text).toStdString();
    }
  }
  // The text ends at its first U+0000.
  int pos = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("New") + QChar(0) + QStringLiteral(" York"), pos));
  EXPECT_EQ(list[pos].FText, QStringLiteral("New"));
}

// Find walking back entry by entry from the one below the text, over the entries that continue
// one another by their first word: the search that Find must answer the same as, in far fewer steps.
int WalkBackFind(const TVtLSpecialWordList& aList, const QString& aText) {
  auto isPrefix = [](const QString& p, const QString& t) { return t.startsWith(p, Qt::CaseSensitive); };
  // Takes the leading run of letters and digits, which is empty when the text starts with a space
  // or a dash.
  auto firstWord = [](const QString& s) {
    qsizetype n = 0;
    while (n < s.size() && vtl::IsLetterOrDigit(s[n].unicode())) ++n;
    return s.first(n);
  };
  int index = -1;
  if (aText.isEmpty()) return -1;
  if (aList.BinarySearch(aText, index)) return index;
  // Without an exact match, index is the insertion point, so the entry before it is the greatest
  // one below the text. A prefix sorts before any longer text, so a match can only be here or
  // earlier.
  int i = index - 1;
  if (i < 0) return -1;
  QString current = aList[i].FText;
  if (isPrefix(current, aText)) return i;
  while (i > 0) {
    --i;
    const QString word = firstWord(aList[i].FText);
    // The walk stops when the lower entry has no first word, or when that word does not begin the
    // entry just above it. This can end it before a real prefix: with entries " " and " a", the
    // text " b" gives -1, and Find must answer the same.
    if (word.isEmpty() || !isPrefix(word, current)) return -1;
    current = aList[i].FText;
    // A longer prefix sorts after a shorter one, so the first prefix met on the way down is the
    // longest.
    if (isPrefix(current, aText)) return i;
  }
  return -1;
}

TEST(SpecialWordFind, AnswersAsTheWalkBackOverEntriesSharingAFirstWord) {
  // Texts of few letters, spaces, digits and a dash: many prefixes, equal entries and chains that
  // a first word breaks.
  const QString alphabet = QStringLiteral("ab 1-");
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 rng(27);
  auto randomText = [&](int maxLength) {
    QString t;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
    for (int k = 0; k < n; ++k) t += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(rng)];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    TVtLSpecialWordList list;
    const int entries = std::uniform_int_distribution<int>(1, 40)(rng);
    for (int k = 0; k < entries; ++k) {
      const QString t = randomText(6);
      // Empty texts are left out, so a round may end up searching an empty list.
      if (!t.isEmpty()) list.Add(std::make_unique<TVtLSpecialWord>(t, std::uint16_t(k), 0, 0));
    }
    list.Sort();
    for (int probe = 0; probe < 40; ++probe) {
      // Probes can be longer than the entries, which have at most 6 characters, so that many of
      // them extend an entry.
      const QString text = randomText(9);
      int pos = -1;
      const int expected = WalkBackFind(list, text);
      ASSERT_EQ(list.Find(text, pos), expected >= 0) << text.toStdString();
      if (expected >= 0) {
        // Positions are compared, not texts, so equal entries matter: an exact match gives the
        // first of them, a match by prefix the last.
        ASSERT_EQ(pos, expected) << text.toStdString();
      }
    }
  }
}

TEST(SpecialWordFind, ExactSearchGivesTheFirstEqualOrTheInsertionPoint) {
  TVtLSpecialWordList list = ListOf({u"b", u"d", u"d", u"f"});
  int index = -1;
  EXPECT_TRUE(list.BinarySearch(u"d", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.BinarySearch(u"c", index));
  // The missing c would go before the first d, so it gives the same index as the d found above.
  // Only the return value tells the two cases apart.
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.BinarySearch(u"z", index));
  // Equal to the number of entries, so after a failed search the index may not refer to an entry.
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(list.BinarySearch(u"a", index));
  EXPECT_EQ(index, 0);
}

TEST(SpecialWordLine, EmptyTextGivesNoEntry) {
  // Here the parser gets the line untrimmed, so the text before the TAB is empty. Loading the same
  // line from a file trims it first and gives an entry named City.
  EXPECT_EQ(ParseSpecialWordLine(u"\tCity"), nullptr);
  EXPECT_EQ(ParseSpecialWordLine(u""), nullptr);
  const auto entry = ParseSpecialWordLine(u"Den Haag\tregion\tN");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FText, QStringLiteral("Den Haag"));
  EXPECT_EQ(entry->FType, swRegion);
  // The third field is the gender; with no fourth field the number stays 0.
  EXPECT_EQ(entry->FGender, u'N');
  EXPECT_EQ(entry->FNumber, 0);
}

}  // namespace
