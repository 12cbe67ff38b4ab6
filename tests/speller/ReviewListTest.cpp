// The review's left-list content apart from any window: its order (instance count, then text in
// the user locale's collation) and its edits, checked against a plain vector.
#include "platform/Platform.h"
#include "speller/USpellerReview.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace {

// Words with the given instance counts, owned by a word list.
struct TWords {
  TUnknownWordList Owner;
  std::vector<TUnknownWord*> Words;
  TWords(const QStringList& aTexts, const std::vector<int>& aCounts) {
    for (int i = 0; i < aTexts.size(); ++i) {
      TUnknownWord* word = nullptr;
      for (int n = 0; n < aCounts[static_cast<size_t>(i)]; ++n) word = Owner.Add(aTexts[i], nullptr);
      Words.push_back(word);
    }
  }
};

TEST(ReviewListTest, EqualCountsReadAlphabeticallyInEitherDirection) {
  // Thirty words of count 1 (more than a sort leaves in place by chance) and two of count 2.
  QStringList texts;
  std::vector<int> counts;
  for (const char* w : {"renowak", "remixek", "renoqek", "\u00e9clair", "Zeeland", "appel", "ijsje", "\u0133sje"}) {
    texts << QString::fromUtf8(w);
    counts.push_back(1);
  }
  for (int i = 0; i < 21; ++i) {
    texts << QStringLiteral("woord") + QChar(char16_t(u'a' + (i * 8) % 21));
    counts.push_back(1);
  }
  texts << QStringLiteral("tweemaal") << QStringLiteral("ook");
  counts.push_back(2);
  counts.push_back(2);
  const TWords words(texts, counts);

  struct TCase {
    TSortOrder Order;
  };
  for (const TCase& c : {TCase{{LsCount, true}}, TCase{{LsCount, false}}}) {
    TUnknownWordSortedList list([&c] { return c.Order; });
    for (auto it = words.Words.rbegin(); it != words.Words.rend(); ++it) list.Add(*it);
    list.Sort();
    ASSERT_EQ(list.Count(), static_cast<int>(words.Words.size()));
    for (int i = 1; i < list.Count(); ++i) {
      const TUnknownWord& a = *list.At(i - 1);
      const TUnknownWord& b = *list.At(i);
      const int countA = static_cast<int>(a.Data().size()), countB = static_cast<int>(b.Data().size());
      if (countA != countB) {
        EXPECT_EQ(countA > countB, c.Order.Desc) << i;
        continue;
      }
      EXPECT_LT(platform::CompareUserLocale(a.Text(), b.Text()), 0)
          << a.Text().toStdString() << " before " << b.Text().toStdString();
    }
    EXPECT_EQ(list.At(c.Order.Desc ? 0 : list.Count() - 2)->Text(), QStringLiteral("ook"));
  }

  // By text: the collation, reversed when descending.
  TUnknownWordSortedList byText([] { return TSortOrder{LsWord, true}; });
  for (TUnknownWord* w : words.Words) byText.Add(w);
  byText.Sort();
  for (int i = 1; i < byText.Count(); ++i)
    EXPECT_GT(platform::CompareUserLocale(byText.At(i - 1)->Text(), byText.At(i)->Text()), 0);
}

TEST(ReviewListTest, EditsAndLookupsAgreeWithAPlainVector) {
  // Walks that remove words from the last index down, single removals anywhere, appends and
  // lookups between them, as the moves of the review make them.
  QStringList texts;
  for (int i = 0; i < 300; ++i) texts << QStringLiteral("w%1").arg(i);
  const TWords words(texts, std::vector<int>(300, 1));
  TUnknownWordSortedList list([] { return TSortOrder{LsWord, false}; });
  std::vector<TUnknownWord*> expected;
  std::mt19937 rng(15);
  const auto check = [&](const char* aStep) {
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size())) << aStep;
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list.At(static_cast<int>(i)), expected[i]) << aStep << i;
  };
  for (TUnknownWord* w : words.Words) {
    list.Add(w);
    expected.push_back(w);
  }
  for (int round = 0; round < 40; ++round) {
    // A walk down that removes about a third of the words.
    for (int i = list.Count() - 1; i >= 0; --i) {
      if (rng() % 3 != 0) continue;
      list.Delete(i);
      expected.erase(expected.begin() + i);
    }
    check("walk");
    // Lookups, twice each, of words there and gone.
    for (int k = 0; k < 6; ++k) {
      const TUnknownWord* const w = words.Words[rng() % words.Words.size()];
      const auto at = std::find(expected.begin(), expected.end(), w);
      const int want = at == expected.end() ? -1 : static_cast<int>(at - expected.begin());
      EXPECT_EQ(list.IndexOfText(w->Text()), want);
      EXPECT_EQ(list.IndexOfText(w->Text()), want);
    }
    // A removal anywhere, then the words that are missing come back at the end.
    if (!expected.empty()) {
      const int i = static_cast<int>(rng() % expected.size());
      list.Delete(i);
      expected.erase(expected.begin() + i);
      check("single");
    }
    for (TUnknownWord* w : words.Words)
      if (std::find(expected.begin(), expected.end(), w) == expected.end() && rng() % 2 == 0) {
        list.Add(w);
        expected.push_back(w);
      }
    check("append");
    if (round % 10 == 9) {
      list.Sort();
      std::stable_sort(expected.begin(), expected.end(), [](const TUnknownWord* a, const TUnknownWord* b) {
        return platform::CompareUserLocale(a->Text(), b->Text()) < 0;
      });
      check("sort");
    }
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOfText(QStringLiteral("w1")), -1);
}

}  // namespace
