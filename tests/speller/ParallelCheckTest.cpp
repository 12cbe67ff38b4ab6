// The first check over a run's segments on worker threads: exactly what the check of one segment
// after the other finds, over the real corpus; a cancel that stops the threads; and the dictionary
// opened in the background, whose failure is still reported once on the thread that uses it.
#include "InputReaders.h"
#include "lang/UHunSpell.h"
#include "lang/UHunSpellLib.h"
#include "platform/Platform.h"
#include "speller/UDictionaryPool.h"
#include "speller/UKnownWords.h"
#include "speller/USpellerReview.h"
#include "speller/USpellerSpanish.h"
#include "speller/UThreadAnswers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A plug-in folder of its own with links to the real library and those dictionary files named.
void MakePluginFolder(std::initializer_list<const char*> aFiles) {
  const QString dir = testenv::FreshDir(QStringLiteral("plugin"));
  for (const char* name : aFiles)
    testenv::LinkOrCopy(QStringLiteral(ZV_PLUGIN_DIR "/") + QLatin1String(name), dir + u'/' + QLatin1String(name));
  platform::SetModuleFileNameForTesting(dir + QStringLiteral("/ZorvikQASpellerH_nl_NL" ZV_LIB_SUFFIX));
}

// Every segment of the corpus catalogues, read as the host reads them.
const TSegmentDataList& Corpus() {
  static const TSegmentDataList segments = [] {
    TSegmentDataList list;
    const QDir dir(QStringLiteral(ZV_TEST_DATA_DIR "/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
      for (const qa::TSegment& s : qa::ReadInputFile(dir.filePath(name).toStdString(), qa::TInputFormat::Po))
        list.push_back(std::make_unique<TSegmentData>(reinterpret_cast<void*>(list.size() + 1),
                                                      QString::fromStdU16String(s.Source),
                                                      QString::fromStdU16String(s.Target)));
    return list;
  }();
  return segments;
}

// Every progress report, in order.
class TRecordedProgress : public TReviewProgress {
public:
  explicit TRecordedProgress(int aCancelAt = -1) : FCancelAt(aCancelAt) {}
  bool SegmentChecked(int aIndex, int aReported, int aWordCount, int aPendingCount) override {
    Reports.push_back({aIndex, aReported, aWordCount, aPendingCount});
    return aIndex != FCancelAt;
  }
  std::vector<std::array<int, 4>> Reports;

private:
  int FCancelAt;
};

// The speller with the concurrency it allows: none (the check of one segment after the other),
// or its own, with or without the segments read ahead. Counts its checks and what it read ahead.
class TForwardingSpeller : public IZVSpeller, public IZVSpellerThreading {
public:
  TForwardingSpeller(TSpellerSpanish& aSpeller, bool aConcurrent, std::chrono::microseconds aDelay = {},
                     bool aPrepares = true)
      : FSpeller(aSpeller), FConcurrent(aConcurrent), FDelay(aDelay), FPrepares(aPrepares) {}
  bool Enabled() override { return FSpeller.Enabled(); }
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) override {
    Checking(aSegment);
    return FSpeller.Check(aSegment, aOptions, aTotalWords, aProc);
  }
  std::unique_ptr<TPreparedSegment> Prepare(const TSegmentData& aSegment, TZVSpellerOptions aOptions) override {
    if (!FPrepares) return nullptr;
    ++Prepared;
    return FSpeller.Prepare(aSegment, aOptions);
  }
  int CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment& aPrepared, TZVSpellerOptions aOptions,
                    int& aTotalWords, const TProc& aProc) override {
    Checking(aSegment);
    ++CheckedPrepared;
    return FSpeller.CheckPrepared(aSegment, aPrepared, aOptions, aTotalWords, aProc);
  }
  int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) override {
    return FSpeller.GetSuggestions(aWord, aSuggestions);
  }
  void ReloadSpecialWords() override { FSpeller.ReloadSpecialWords(); }
  IZVSpellerThreading* Threading() override { return this; }
  IZVSpellerPtr NewBackgroundSpeller() override { return nullptr; }
  bool PrepareConcurrentCheck() override { return FConcurrent && FSpeller.PrepareConcurrentCheck(); }
  void EndConcurrentCheck() override {
    ++Ended;
    FSpeller.EndConcurrentCheck();
  }
  std::atomic<int> Checks{0};
  std::atomic<int> Ended{0};
  std::atomic<int> Prepared{0};
  std::atomic<int> CheckedPrepared{0};

protected:
  // Every check of a segment, prepared or not, comes here first.
  virtual void Checking(const TSegmentData& /*aSegment*/) {
    ++Checks;
    if (FDelay.count() > 0) std::this_thread::sleep_for(FDelay);
  }

private:
  TSpellerSpanish& FSpeller;
  bool FConcurrent;
  std::chrono::microseconds FDelay;
  bool FPrepares;
};

// What a check found: each word's text, key and instances in list order, and the progress.
struct TFound {
  std::vector<std::tuple<QString, QString, std::vector<TSegmentData*>>> Words;
  std::vector<std::array<int, 4>> Reports;
  TReviewCheck Check;
};

TFound RunCheck(IZVSpeller& aSpeller, TZVSpellerOptions aOptions, int aWorkers) {
  TUnknownWordList pending;
  TRecordedProgress progress;
  TFound found;
  found.Check = CheckSegments(&aSpeller, Corpus(), aOptions, pending, progress, aWorkers);
  for (int i = 0; i < pending.Count(); ++i) {
    const TUnknownWord* w = pending.GetUnknownWord(i);
    found.Words.emplace_back(w->Text(), pending.GetText(i), w->Data());
  }
  found.Reports = std::move(progress.Reports);
  return found;
}

class ParallelCheck : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetMessageHandler([this](const QString&, const QString& text, platform::MessageKind) {
      messages.push_back(text);
      messageThreads.push_back(std::this_thread::get_id());
    });
  }
  void TearDown() override {
    platform::SetMessageHandler({});
    platform::SetModuleFileNameForTesting({});
    TSpellerSpanish::SetMoreDictionariesForTesting(TSpellerSpanish::TMoreDictionaries::Automatic);
  }
  std::vector<QString> messages;
  std::vector<std::thread::id> messageThreads;
};

TEST_F(ParallelCheck, FindsExactlyWhatTheCheckInSegmentOrderFinds) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic", "nl_NL-compounds.aff", "nl_NL-compounds.dic",
                    "nl_NL.forms"});
  ASSERT_GT(Corpus().size(), 5000u);
  const TZVSpellerOptions everything{CZvsoExcludeWordsWithNumbers,
                                     CZvsoExcludeMixedCase,
                                     CZvsoExcludeSegmentsWithSimilarSource,
                                     CZvsoExcludeUppercaseWords,
                                     CZvsoExcludeUppercaseWordsInSource,
                                     CZvsoExcludeAbbreviations,
                                     CZvsoExcludeCompounds};
  for (const TZVSpellerOptions options : {kDefaultSpellerOptions, TZVSpellerOptions{}, everything}) {
    TSpellerSpanish reference;
    TForwardingSpeller inOrder(reference, false);
    const TFound expected = RunCheck(inOrder, options, 0);
    ASSERT_TRUE(expected.Check.Completed);
    ASSERT_GT(expected.Words.size(), 100u);
    for (const bool prepares : {true, false}) {
      // A memo of its own, empty for the first and busiest check: there every word is looked up
      // anew, and the dictionary opens while the segments are read ahead. Reading ahead, the
      // check also has every further dictionary handle.
      TSpellerSpanish::SetMoreDictionariesForTesting(prepares ? TSpellerSpanish::TMoreDictionaries::AllAtOnce
                                                              : TSpellerSpanish::TMoreDictionaries::Never);
      TSpellerSpanish speller;
      TForwardingSpeller parallel(speller, true, {}, prepares);
      for (const int workers : {8, 2, 1}) {
        SCOPED_TRACE(testing::Message() << "options " << SpellerOptionsToBits(options) << ", " << workers
                                        << " workers, read ahead " << prepares);
        const TFound found = RunCheck(parallel, options, workers);
        EXPECT_TRUE(found.Check.Completed);
        EXPECT_EQ(found.Check.WordCount, expected.Check.WordCount);
        EXPECT_TRUE(found.Words == expected.Words);
        EXPECT_EQ(found.Reports, expected.Reports);
      }
      EXPECT_EQ(parallel.Checks.load(), 3 * static_cast<int>(Corpus().size()));
      EXPECT_EQ(speller.ExtraDictionaries(), prepares ? TDictionaryPool::kMaxExtra : 0);
      EXPECT_EQ(parallel.Ended.load(), 3);
      if (prepares) {
        EXPECT_GT(parallel.Prepared.load(), 0) << "nothing was read while the dictionary opened";
        EXPECT_GT(parallel.CheckedPrepared.load(), 0);
      } else {
        EXPECT_EQ(parallel.CheckedPrepared.load(), 0);
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ParallelCheck, ASpellerWithoutConcurrencyIsCheckedInOrderAndNothingReadAheadIsUsed) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  TSpellerSpanish reference;
  TForwardingSpeller plain(reference, false, {}, false);
  const TFound expected = RunCheck(plain, kDefaultSpellerOptions, 0);
  TSpellerSpanish speller;
  TForwardingSpeller inOrder(speller, false);
  const TFound found = RunCheck(inOrder, kDefaultSpellerOptions, 4);
  EXPECT_TRUE(found.Words == expected.Words);
  EXPECT_EQ(found.Reports, expected.Reports);
  EXPECT_EQ(inOrder.CheckedPrepared.load(), 0);
  EXPECT_EQ(inOrder.Checks.load(), static_cast<int>(Corpus().size()));
}

TEST(ThreadAnswers, AThreadsCopyHoldsOneMemosAnswersAndOnlyWhileItsScopeLives) {
  TKnownWords first(1000), second(1000);
  const QString word = QStringLiteral("huis");
  {
    const TThreadAnswersScope scope;
    first.Insert(word, true);
    second.Insert(word, false);  // the copy now holds the second memo's answers
    EXPECT_EQ(first.Find(word), 1);
    EXPECT_EQ(second.Find(word), 0);
    EXPECT_EQ(first.Find(QStringLiteral("tuin")), -1);
    {
      const TThreadAnswersScope inner;  // changes nothing
      EXPECT_EQ(first.Find(word), 1);
    }
    ASSERT_NE(TThreadAnswers::For(1), nullptr);
  }
  EXPECT_EQ(TThreadAnswers::For(1), nullptr);
  EXPECT_EQ(first.Find(word), 1);  // from the memo itself
  // A full shard is emptied; a thread's copy keeps what it had (an answer never changes).
  TKnownWords small(32);  // one entry per shard
  const TThreadAnswersScope scope;
  for (int i = 0; i < 100; ++i) small.Insert(QString::number(i), i % 2 == 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(small.Find(QString::number(i)), i % 2 == 0 ? 1 : 0) << i;
}

TEST_F(ParallelCheck, FurtherDictionaryHandlesOpenOnlyWhileTheFirstStaysBusy) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  std::atomic<int> opened{0};
  const auto open = [&opened]() -> std::unique_ptr<THunSpell> {
    ++opened;
    auto handle = std::make_unique<THunSpell>(QStringLiteral("nl_NL"), QString(), QStringLiteral("."));
    return handle->LoadQuietly() ? std::move(handle) : nullptr;
  };
  TDictionaryPool pool;
  bool known = false, final = false;
  EXPECT_FALSE(pool.TryAnswer(u"huis", known, final)) << "no further handle yet";
  pool.StartGrowing(open);
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  EXPECT_EQ(opened.load(), 0) << "an idle first handle needs no help";
  // The first handle busy all the time: handles open one after the other.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pool.Count() < 2 && std::chrono::steady_clock::now() < deadline) {
    pool.AddBusy(std::chrono::milliseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(pool.Count(), 2);
  ASSERT_TRUE(pool.TryAnswer(u"huis", known, final));
  EXPECT_TRUE(known);
  EXPECT_TRUE(final);
  ASSERT_TRUE(pool.TryAnswer(u"brelox", known, final));
  EXPECT_FALSE(known);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ParallelCheck, CancelStopsTheThreadsAndTheReviewReportsNothing) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  TSpellerSpanish speller;
  // Slow segments: without the cancel the threads would need seconds.
  TForwardingSpeller slow(speller, true, std::chrono::microseconds(2000));
  TUnknownWordList pending;
  TRecordedProgress progress(/*aCancelAt=*/10);
  const TReviewCheck check = CheckSegments(&slow, Corpus(), kDefaultSpellerOptions, pending, progress, 8);
  EXPECT_FALSE(check.Completed);
  EXPECT_EQ(slow.Ended.load(), 1) << "the speller hears that the pass ended";
  EXPECT_FALSE(speller.OpeningDictionaries()) << "nothing of the pass runs on";
  ASSERT_EQ(progress.Reports.size(), 11u);  // nothing reported after the answer to stop
  const int checked = slow.Checks.load();
  EXPECT_LT(checked, 8 * 64 * 3);  // a few pieces per thread at most
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(slow.Checks.load(), checked) << "a thread went on after the check returned";

  // The same cancel in a run without a window leaves the run's lists as they were.
  TUnknownWordList confirmed, discarded;
  discarded.Add(QStringLiteral("brelox"), nullptr);
  TRecordedProgress cancelling(10);
  const TReviewOptions options;
  EXPECT_EQ(ReviewWithoutWindow(options, Corpus(), confirmed, discarded, &slow, cancelling), mrCancel);
  EXPECT_EQ(confirmed.Count(), 0);
  ASSERT_EQ(discarded.Count(), 1);
  EXPECT_EQ(discarded.GetText(0), QStringLiteral("brelox"));
}

TEST_F(ParallelCheck, AnErrorInASegmentComesAfterTheSegmentsBeforeIt) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  class TFailingSpeller : public TForwardingSpeller {
  public:
    using TForwardingSpeller::TForwardingSpeller;

  protected:
    void Checking(const TSegmentData& aSegment) override {
      if (aSegment.Id() == reinterpret_cast<void*>(200)) throw std::runtime_error("broken segment");
    }
  };
  TSpellerSpanish speller;
  TFailingSpeller failing(speller, true);
  TUnknownWordList pending;
  TRecordedProgress progress;
  EXPECT_THROW(CheckSegments(&failing, Corpus(), kDefaultSpellerOptions, pending, progress, 8), std::runtime_error);
  ASSERT_EQ(progress.Reports.size(), 199u);  // segment ids count from 1
  EXPECT_EQ(failing.Ended.load(), 1);
}

TEST_F(ParallelCheck, ADictionaryOpenedInTheBackgroundReportsItsFailureOnceOnTheCheckingThread) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff"});  // no .dic
  TSpellerSpanish speller;
  speller.StartLoadingDictionary();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(messages.empty()) << "nothing is shown by the opening thread";
  TForwardingSpeller parallel(speller, true);
  const TFound found = RunCheck(parallel, kDefaultSpellerOptions, 4);
  EXPECT_TRUE(found.Check.Completed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("File does not exist: "))) << messages[0].toStdString();
  EXPECT_EQ(messageThreads[0], std::this_thread::get_id());
  EXPECT_GT(found.Words.size(), 1000u);  // every candidate is unknown
}

TEST_F(ParallelCheck, ADictionaryOpenedInTheBackgroundAnswersAsOneOpenedOnFirstUse) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  TSpellerSpanish early;
  early.StartLoadingDictionary();
  TSpellerSpanish late;
  for (TSpellerSpanish* speller : {&early, &late}) {
    int total = 0;
    QStringList reported;
    speller->Check(QString(), QStringLiteral("Het brelox huis."), {}, total, [&](const QString& w) { reported << w; });
    EXPECT_EQ(reported, QStringList{QStringLiteral("brelox")});
  }
  // A speller dropped while its dictionary is still opening waits for it and closes it.
  TSpellerSpanish dropped;
  dropped.StartLoadingDictionary();
  EXPECT_TRUE(messages.empty());
}

TEST_F(ParallelCheck, APreviousSpellerIsFreedOnTheOpeningThreadOnceTheNewDictionaryIsOpen) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  std::thread::id freedOn;
  std::shared_ptr<TSpellerSpanish> previous(new TSpellerSpanish, [&freedOn](TSpellerSpanish* aSpeller) {
    freedOn = std::this_thread::get_id();
    delete aSpeller;
  });
  int total = 0;
  previous->Check(QString(), QStringLiteral("huis"), {}, total, {});  // its dictionary is open
  TSpellerSpanish next;
  next.StartLoadingDictionary([previous = std::move(previous)]() mutable { previous.reset(); });
  QStringList reported;
  next.Check(QString(), QStringLiteral("Het brelox huis."), {}, total, [&](const QString& w) { reported << w; });
  EXPECT_EQ(reported, QStringList{QStringLiteral("brelox")});
  EXPECT_NE(freedOn, std::thread::id());
  EXPECT_NE(freedOn, std::this_thread::get_id());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ParallelCheck, FreeingTheLibraryWaitsForADictionaryBeingOpenedAndTheOldSpellerBeingFreed) {
  MakePluginFolder({"libhunspell" ZV_LIB_SUFFIX, "nl_NL.aff", "nl_NL.dic"});
  auto previous = std::make_shared<TSpellerSpanish>();
  int total = 0;
  previous->Check(QString(), QStringLiteral("huis"), {}, total, {});
  TSpellerSpanish next;
  next.StartLoadingDictionary([previous = std::move(previous)]() mutable { previous.reset(); });
  FreeHunspellLibrary();  // as when the plug-in unloads
  EXPECT_EQ(next.Dict().Status(), THunSpell::stUnloaded);
  QStringList reported;
  next.Check(QString(), QStringLiteral("Het brelox huis."), {}, total, [&](const QString& w) { reported << w; });
  EXPECT_EQ(reported, QStringList{QStringLiteral("brelox")});  // opened anew
  EXPECT_TRUE(messages.empty());
}

}  // namespace
