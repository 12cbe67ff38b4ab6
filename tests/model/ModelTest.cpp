/*
 * Checks how the list of unknown words folds, groups, orders and moves its entries, and how
 * speller options pack into bits. Words go in as surface forms, KeyOf turns each into a key, and
 * the list keeps one entry per key that gathers the segments of its instances. Positions follow
 * collation order, except while a bulk insert is open. The segments are locals of the tests, and
 * just their addresses are compared.
 */
#include "model/UZVSpellerClasses.h"

#include <gtest/gtest.h>

namespace {

// A word without a lowercase letter is its own key, so "HUIS" and "Huis" get separate entries,
// while "Huis" and "huis" share one.
TEST(KeyOf, FoldsOnlyWordsWithALowercaseLetter) {
  const struct {
    const char16_t* word;
    const char16_t* key;
  } cases[] = {
      {u"Huis", u"huis"},
      {u"iPhone", u"iphone"},
      {u"HUIS", u"HUIS"},
      {u"École", u"école"},
      {u"B2B", u"B2B"},
      {u"", u""},
      {u"123", u"123"},
      {u"ÉCOLE", u"ÉCOLE"},
      // Letters beyond the BMP count as well: a lowercase one makes the whole word fold.
      {u"\U00010400\U00010428", u"\U00010428\U00010428"},
      {u"\U00010400X", u"\U00010400X"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TUnknownWord::KeyOf(QString::fromUtf16(c.word)), QString::fromUtf16(c.key))
        << QString::fromUtf16(c.word).toStdString();
}

TEST(KeyOf, KeepsTheLength) {
  // U+0130 lowers to two characters in the full mapping; the key keeps one per character.
  const QString word = QString::fromUtf16(u"İstanbul");
  EXPECT_EQ(TUnknownWord::KeyOf(word).size(), word.size());
}

TEST(UnknownWordList, GroupsSurfaceFormsUnderOneKey) {
  TUnknownWordList list;
  TSegmentData seg(nullptr, {}, {});
  list.Add(QStringLiteral("Huis"), &seg);
  list.Add(QStringLiteral("Huis"), &seg);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetUnknownWord(0)->Text(), QStringLiteral("Huis"));
  EXPECT_EQ(list.GetText(0), QStringLiteral("huis"));
  list.Add(QStringLiteral("huis"), nullptr);
  list.Add(QStringLiteral("Huis"), nullptr);
  // An entry made from "Huis" takes over the all-lowercase form once that is added, and the later
  // "Huis" does not switch it back.
  EXPECT_EQ(list.GetUnknownWord(0)->Text(), QStringLiteral("huis"));
  // Four calls to Add with the same key leave four instances in order of adding, null segments
  // included: index 2 is the null that came with "huis".
  EXPECT_EQ(list.GetUnknownWord(0)->Data().size(), 4u);
  EXPECT_EQ(list.GetUnknownWord(0)->Data()[2], nullptr);

  list.Add(QStringLiteral("HUIS"), &seg);
  EXPECT_EQ(list.Count(), 2);
  int index = -1;
  EXPECT_TRUE(list.Find(QStringLiteral("HUIS"), index));
  EXPECT_FALSE(list.Find(QStringLiteral("Huis"), index));  // Find takes a key as given
}

TEST(UnknownWordList, KeepsCollationOrderAndReportsInsertPositions) {
  TUnknownWordList list;
  for (const char* w : {"peer", "appel", "zebra", "Éclair", "banaan", "appel"}) list.Add(QString::fromUtf8(w), nullptr);
  ASSERT_EQ(list.Count(), 5);
  QStringList keys;
  for (int i = 0; i < list.Count(); ++i) keys << list.GetText(i);
  // The order is the collator's: by code unit "éclair" would come after "zebra", as U+00E9 is
  // above 'z'.
  EXPECT_EQ(keys, (QStringList{u"appel"_qs, u"banaan"_qs, QString::fromUtf8("éclair"), u"peer"_qs, u"zebra"_qs}));
  int index = -1;
  EXPECT_FALSE(list.Find(QStringLiteral("citroen"), index));
  // On a miss, index receives the place where the key would go: "citroen" follows "appel" and
  // "banaan", so 2, and "zz" goes past the last entry, so 5.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find(QStringLiteral("zz"), index));
  EXPECT_EQ(index, 5);
}

TEST(UnknownWordList, ExtractMovesAWordWithItsInstances) {
  TUnknownWordList from, to;
  TSegmentData a(nullptr, {}, {}), b(nullptr, {}, {});
  from.Add(QStringLiteral("fout"), &a);
  from.Add(QStringLiteral("fout"), &b);
  std::unique_ptr<TUnknownWord> word = from.Extract(0);
  EXPECT_EQ(from.Count(), 0);
  // Add takes the pointer by reference and empties it only on success, so after a refusal the
  // caller still owns the word.
  ASSERT_TRUE(to.Add(word));
  EXPECT_EQ(word, nullptr);
  EXPECT_EQ(to.GetUnknownWord(0)->Data(), (std::vector<TSegmentData*>{&a, &b}));

  auto duplicate = std::make_unique<TUnknownWord>(QStringLiteral("Fout"));
  EXPECT_FALSE(to.Add(duplicate));  // key present: list and word untouched
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(to.Count(), 1);
  EXPECT_EQ(to.GetUnknownWord(0)->Data().size(), 2u);
}

TEST(UnknownWordList, DeleteByKeyAndIndex) {
  TUnknownWordList list;
  for (const char* w : {"a", "b", "c"}) list.Add(QString::fromUtf8(w), nullptr);
  list.Delete(QStringLiteral("x"));
  EXPECT_EQ(list.Count(), 3);
  list.Delete(QStringLiteral("b"));
  // With "b" gone the list is "a", "c", so position 0 removes "a".
  list.Delete(0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetText(0), QStringLiteral("c"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(UnknownWordList, ManyWordsStayOrderedAcrossChunks) {
  TUnknownWordList list;
  std::vector<int> order(5000);
  // 7919 and 5000 share no factor, so each number from 0 to 4999 comes up once, in scattered
  // order: 0, 2919, 838 and so on.
  for (int i = 0; i < 5000; ++i) order[static_cast<size_t>(i)] = (i * 7919) % 5000;
  // Padding to five digits makes text order equal to number order.
  for (const int n : order) list.Add(QStringLiteral("w%1").arg(n, 5, 10, QLatin1Char('0')), nullptr);
  ASSERT_EQ(list.Count(), 5000);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(list.GetText(i), QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0')));
  // Deleting from the end keeps the lower positions valid. The odd numbers go, so entry i is then
  // 2 * i.
  for (int i = 4999; i >= 0; i -= 2) list.Delete(i);
  ASSERT_EQ(list.Count(), 2500);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(list.GetText(i), QStringLiteral("w%1").arg(2 * i, 5, 10, QLatin1Char('0')));
}

TEST(UnknownWordList, BulkInsertSortsAtTheOutermostEnd) {
  TUnknownWordList list;
  list.EndBulkInsert();  // unmatched: only lowers the count
  list.BeginBulkInsert();
  list.BeginBulkInsert();
  for (const char* w : {"c", "a", "b", "a"}) list.Add(QString::fromUtf8(w), nullptr);
  // Equal keys are still merged while the list is unsorted: four words give three entries, in
  // order of adding.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetText(0), QStringLiteral("c"));
  list.EndBulkInsert();
  EXPECT_EQ(list.GetText(0), QStringLiteral("c"));
  list.EndBulkInsert();
  EXPECT_EQ(list.GetText(0), QStringLiteral("a"));
  EXPECT_EQ(list.GetUnknownWord(0)->Data().size(), 2u);
}

TEST(SpellerOptions, BitsRoundTripForEverySet) {
  for (int bits = 0; bits < 128; ++bits) EXPECT_EQ(SpellerOptionsToBits(BitsToSpellerOptions(bits)), bits);
  // -1 has all bits set, and those above the seven options are dropped, which leaves 127.
  EXPECT_EQ(SpellerOptionsToBits(BitsToSpellerOptions(-1)), 127);
  EXPECT_EQ(SpellerOptionsToBits(kDefaultSpellerOptions), 7);
  EXPECT_TRUE(kDefaultSpellerOptions.Contains(CZvsoExcludeSegmentsWithSimilarSource));
  EXPECT_FALSE(kDefaultSpellerOptions.Contains(CZvsoExcludeAbbreviations));
}

}  // namespace
