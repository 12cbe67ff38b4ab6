// Whole runs through the exports of the built plug-in: result order and keys, repeated
// occurrences, cancel paths, the files written only after OK, the word list of each working mode,
// a second run in the same load, calls out of order, and batch runs without any window.

#include "RunSupport.h"

#include "platform/Platform.h"
#include "plugin/URunSettings.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace runtest;

namespace {

// "zwuip" in three spellings, "qorbel" twice in one segment, everything else Dutch.
const QStringList kTargets = {
    QStringLiteral("Het huis heeft een zwuip en een qorbel qorbel."),
    QStringLiteral("Zwuip staat hier."),
    QStringLiteral("Een ZWUIP is groot."),
    QStringLiteral("Nog een zwuip."),
};

// An addendum folder of the tests' own, known to the plug-in before its first run.
QString AddendumDir() {
  static const QString dir = testenv::FreshDir(QStringLiteral("addenda"));
  return dir;
}
QString AddendumListFile() { return AddendumDir() + QStringLiteral("/ZorvikQASpellerH_nl_NL.addendums.cfg"); }

using testenv::Utf16le;

class RunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { platform::WriteSetting(QStringLiteral("AddendumsDir"), AddendumDir()); }
  void SetUp() override {
    ASSERT_NE(Plugin, nullptr) << testenv::BuiltPlugin().Error;
    QFile::remove(GetSettingsFileName());
    QFile::remove(GetWordListFileName());
    QFile::remove(AddendumListFile());
    SetBatch(true);
  }
  // Interactive runs show their windows on the offscreen platform, which the plug-in does only
  // when asked to on purpose.
  void SetBatch(bool aBatch) { FEnv.Set("ZORVIK_SPELLER_NONINTERACTIVE", aBatch ? "1" : "0"); }

  // One whole run; aReview runs while the review window is up (interactive runs only).
  std::vector<TResult> WholeRun(const QStringList& aTargets, const std::function<void(QWidget&)>& aReview = {}) {
    Plugin->ProcessBegin(1, nullptr);
    SendSegments(*Plugin, aTargets);
    if (aReview) WhenReviewShows(aReview);
    std::vector<TResult> results = CollectResults(*Plugin, Plugin->GetFirstResult(1));
    Plugin->ProcessEnd(1);
    return results;
  }

  // The review window lives in the plug-in's own copy of the code: it is found by class name.
  static QWidget* ActiveReview() {
    QWidget* const w = QApplication::activeModalWidget();
    return w && QByteArray(w->metaObject()->className()) == "TSpellerConfirmDialog" ? w : nullptr;
  }
  // Runs aStep once a modal window of that class (of the plug-in's copy of the code) is up.
  static void WhenModalShows(const QByteArray& aClass, const std::function<void(QWidget&)>& aStep) {
    QTimer::singleShot(0, [aClass, aStep] {
      QWidget* const w = QApplication::activeModalWidget();
      if (!w || QByteArray(w->metaObject()->className()) != aClass || !QTest::qWaitForWindowActive(w)) {
        WhenModalShows(aClass, aStep);
        return;
      }
      aStep(*w);
    });
  }
  static void WhenReviewShows(const std::function<void(QWidget&)>& aStep) {
    QTimer::singleShot(0, [aStep] {
      QWidget* const review = ActiveReview();
      if (!review || !QTest::qWaitForWindowActive(review)) {
        WhenReviewShows(aStep);
        return;
      }
      aStep(*review);
    });
  }
  // Clicks the review's button of that object name.
  static void Press(QWidget& aReview, const QString& aButton) {
    if (auto* const b = aReview.findChild<QPushButton*>(aButton)) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << "no button " << aButton.toStdString();
  }
  // Answers the information box that the next step opens.
  static void AcceptNextMessageBox() {
    QTimer::singleShot(0, [] {
      QWidget* const box = QApplication::activeModalWidget();
      if (!box || QByteArray(box->metaObject()->className()) != "QMessageBox") {
        AcceptNextMessageBox();
        return;
      }
      QTest::keyClick(box, Qt::Key_Return);
    });
  }

  static QStringList WordListFileWords() {
    TUnknownWordList list;
    ReadWordList(list);
    QStringList words;
    for (int i = 0; i < list.Count(); ++i) words << list.GetUnknownWord(i)->Text();
    return words;
  }

  testenv::ScopedEnv FEnv;
  const qa::TPluginLibrary* const Plugin = testenv::BuiltPlugin().Library;
};

TEST_F(RunTest, ResultsComeWordByWordInKeyOrderOnePerOccurrence) {
  const std::vector<TResult> results = WholeRun(kTargets);
  // Zwuip and zwuip are one word reported as zwuip; ZWUIP is a word of its own.
  const std::vector<TResult> expected = {
      {QStringLiteral("qorbel"), 1}, {QStringLiteral("qorbel"), 1}, {QStringLiteral("zwuip"), 1},
      {QStringLiteral("zwuip"), 2},  {QStringLiteral("zwuip"), 4},  {QStringLiteral("ZWUIP"), 3},
  };
  ASSERT_EQ(results.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(results[i].Text, expected[i].Text) << i;
    EXPECT_EQ(results[i].SegId, expected[i].SegId) << i;
  }
}

TEST_F(RunTest, EveryResultPointsToOneSortedGroupableOptionsRecord) {
  Plugin->ProcessBegin(1, nullptr);
  SendSegments(*Plugin, kTargets);
  const qa::TQAPluginResultOptions* options = nullptr;
  int count = 0;
  for (qa::TQAPluginResult* r = Plugin->GetFirstResult(1); r && count < 100; r = Plugin->GetNextResult(1), ++count) {
    ASSERT_NE(r->Options, nullptr);
    if (!options) options = r->Options;
    EXPECT_EQ(r->Options, options);
  }
  Plugin->ProcessEnd(1);
  EXPECT_EQ(count, 6);
  ASSERT_NE(options, nullptr);
  // The record stays valid after the run, with true written as all bits set.
  // Packed fields are read by value.
  const qa::TQAPluginResultOptions record = *options;
  EXPECT_EQ(qa::Word{record.StructVersion}, 0);
  EXPECT_EQ(qa::LongBool{record.Sorted}, -1);
  EXPECT_EQ(qa::LongBool{record.Groupable}, -1);
}

TEST_F(RunTest, BatchRunLeavesTheUsersFilesAlone) {
  // The word-list file remembers qorbel as a false alarm of a wmDiscard review.
  WriteRunSettings(wmDiscard, kDefaultSpellerOptions);
  TUnknownWordList remembered;
  remembered.Add(QStringLiteral("qorbel"), nullptr);
  WriteWordList(remembered);
  const QByteArray settingsBefore = testenv::ReadFile(GetSettingsFileName());
  const QByteArray wordsBefore = testenv::ReadFile(GetWordListFileName());

  const std::vector<TResult> results = WholeRun(kTargets);
  ASSERT_EQ(results.size(), 4u);
  for (const TResult& r : results) EXPECT_NE(r.Text, QStringLiteral("qorbel"));
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->isVisible(); }));
  EXPECT_EQ(testenv::ReadFile(GetSettingsFileName()), settingsBefore);
  EXPECT_EQ(testenv::ReadFile(GetWordListFileName()), wordsBefore);

  // Remembered as confirmed misspellings of a wmAccept review, they are reported like any other.
  WriteRunSettings(wmAccept, kDefaultSpellerOptions);
  EXPECT_EQ(WholeRun(kTargets).size(), 6u);
}

TEST_F(RunTest, BatchRunWritesNoFilesAtAll) {
  WholeRun(kTargets);
  EXPECT_FALSE(QFile::exists(GetSettingsFileName()));
  EXPECT_FALSE(QFile::exists(GetWordListFileName()));
}

TEST_F(RunTest, RunWithoutSegmentsReportsNothing) {
  EXPECT_TRUE(WholeRun({}).empty());
  SetBatch(false);
  EXPECT_TRUE(WholeRun({}, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); }).empty());
  // The confirmed run still saves: the record, and an empty word list for the mode it left.
  EXPECT_EQ(testenv::ReadFile(GetSettingsFileName()).size(), 256);
  ASSERT_TRUE(QFile::exists(GetWordListFileName()));
  EXPECT_TRUE(testenv::ReadFile(GetWordListFileName()).isEmpty());
}

TEST_F(RunTest, OkInDiscardModeReportsWhatIsLeftAndWritesTheFilesAtProcessEnd) {
  SetBatch(false);
  WriteRunSettings(wmDiscard, kDefaultSpellerOptions);
  QFile::remove(GetWordListFileName());
  const QByteArray settingsBefore = testenv::ReadFile(GetSettingsFileName());

  Plugin->ProcessBegin(1, nullptr);
  SendSegments(*Plugin, kTargets);
  WhenReviewShows([](QWidget& review) {
    // Move the focused (most frequent) word, zwuip, to the false alarms.
    auto* const list = review.findChild<QTreeView*>(QStringLiteral("WordListView"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Return);
  });
  const std::vector<TResult> results = CollectResults(*Plugin, Plugin->GetFirstResult(1));
  // Nothing is written before ProcessEnd.
  EXPECT_EQ(testenv::ReadFile(GetSettingsFileName()), settingsBefore);
  EXPECT_FALSE(QFile::exists(GetWordListFileName()));
  Plugin->ProcessEnd(1);

  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].Text, QStringLiteral("qorbel"));
  EXPECT_EQ(results[2].Text, QStringLiteral("ZWUIP"));
  EXPECT_EQ(WordListFileWords(), QStringList{QStringLiteral("zwuip")});
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options;
  ASSERT_TRUE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmDiscard);
  EXPECT_EQ(options, kDefaultSpellerOptions);

  // The next run starts with zwuip among the false alarms: OK at once reports the rest.
  const std::vector<TResult> again =
      WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  EXPECT_EQ(again.size(), 3u);
}

// A host may set exclusions for one run: they apply to the check, and an OK writes back the
// options as they were saved.
TEST_F(RunTest, ExclusionsSetForOneRunApplyButAreNotSaved) {
  SetBatch(false);
  WriteRunSettings(wmDiscard, kDefaultSpellerOptions);  // OK at once reports every unknown word
  QFile::remove(GetWordListFileName());
  FEnv.Set("ZORVIK_SPELLER_RUN_OPTIONS", "8,0");  // upper-case words on
  const std::vector<TResult> results =
      WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  FEnv.Set("ZORVIK_SPELLER_RUN_OPTIONS", nullptr);
  for (const TResult& r : results) EXPECT_NE(r.Text, QStringLiteral("ZWUIP"));
  EXPECT_FALSE(results.empty());
  TWorkingMode mode = wmAccept;
  TZVSpellerOptions options;
  ASSERT_TRUE(ReadRunSettings(mode, options));
  EXPECT_EQ(options, kDefaultSpellerOptions);

  // The next run without them checks with the saved options again.
  const std::vector<TResult> again =
      WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  EXPECT_TRUE(
      std::any_of(again.begin(), again.end(), [](const TResult& r) { return r.Text == QStringLiteral("ZWUIP"); }));
}

TEST_F(RunTest, ModeLeftInTheReviewChoosesTheRememberedList) {
  SetBatch(false);
  WriteRunSettings(wmDiscard, kDefaultSpellerOptions);
  // Without ZWUIP: the right list of Real Misspellings takes case variants along on OK.
  const QStringList targets = {kTargets[0], kTargets[1], kTargets[3]};
  const std::vector<TResult> results = WholeRun(targets, [](QWidget& review) {
    auto* const list = review.findChild<QTreeView*>(QStringLiteral("WordListView"));
    list->setFocus();
    AcceptNextMessageBox();
    QTest::keyClick(list, Qt::Key_M, Qt::ControlModifier);  // to Real Misspellings
    // Back in the review (the offscreen platform has no window manager to hand it back), confirm
    // the focused word only.
    review.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&review));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
    Press(review, QStringLiteral("OkButton"));
  });
  ASSERT_FALSE(results.empty());
  const QString confirmed = results[0].Text;
  for (const TResult& r : results) EXPECT_EQ(r.Text, confirmed);
  TWorkingMode mode = wmDiscard;
  TZVSpellerOptions options;
  ASSERT_TRUE(ReadRunSettings(mode, options));
  EXPECT_EQ(mode, wmAccept);
  EXPECT_EQ(WordListFileWords(), QStringList{confirmed});

  // Read back into the confirmed list: OK at once reports that word again.
  const std::vector<TResult> again =
      WholeRun(targets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  ASSERT_FALSE(again.empty());
  for (const TResult& r : again) EXPECT_EQ(r.Text, confirmed);
}

TEST_F(RunTest, CancelInTheReviewReportsAndWritesNothing) {
  SetBatch(false);
  EXPECT_TRUE(WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("CancelButton")); }).empty());
  EXPECT_FALSE(QFile::exists(GetSettingsFileName()));
  EXPECT_FALSE(QFile::exists(GetWordListFileName()));
}

// Another user's folder or a link in its place, and TMPDIR: POSIX systems only.
#ifndef _WIN32
// A temporary folder shared with another user who already has "Zorvik" in it (or with anything
// else in its place than a folder of ours): each run says once, before the review, that its
// options and words cannot be saved, and says nothing more when the save then fails.
TEST_F(RunTest, AnUnusableSettingsFolderIsSaidOncePerRun) {
  const QString temp = testenv::FreshDir(QStringLiteral("shared-tmp"));
  const QString folder = temp + QStringLiteral("/Zorvik");
  QString why;
  if (::geteuid() == 0) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    why = QStringLiteral("the folder \"%1/\" belongs to another user").arg(folder);
  } else {
    ASSERT_TRUE(QFile::link(testenv::FreshDir(QStringLiteral("elsewhere")), folder));
    why = QStringLiteral("the folder \"%1/\" cannot be used").arg(folder);
  }
  const QString said = QStringLiteral("The options and word list of the review cannot be saved: ") + why + u'.';
  const QByteArray tempBytes = QFile::encodeName(temp);
  FEnv.Set("TMPDIR", tempBytes.constData());

  testing::internal::CaptureStderr();
  EXPECT_EQ(WholeRun(kTargets).size(), 6u);
  const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
  EXPECT_EQ(err.count(said), 1) << err.toStdString();

  SetBatch(false);
  QStringList boxes;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  answer.start();
  WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  answer.stop();
  EXPECT_EQ(boxes, QStringList{said});
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
#endif

// The progress windows that exist.
int ProgressWindows() {
  const QWidgetList tops = QApplication::topLevelWidgets();
  return static_cast<int>(std::count_if(
      tops.begin(), tops.end(), [](const QWidget* w) { return w->objectName() == QStringLiteral("ProgressDialog"); }));
}

TEST_F(RunTest, TheRunsProgressWindowGivesWayToTheReviewAndGoesWithIt) {
  SetBatch(false);
  Plugin->ProcessBegin(1, nullptr);
  Plugin->ProcessBegin(1, nullptr);  // a run never ended: its window goes
  EXPECT_EQ(ProgressWindows(), 1);
  SendSegments(*Plugin, kTargets);
  std::optional<int> inReview;
  WhenReviewShows([&](QWidget& review) {
    inReview = ProgressWindows();
    Press(review, QStringLiteral("OkButton"));
  });
  CollectResults(*Plugin, Plugin->GetFirstResult(1));
  EXPECT_EQ(inReview, 0) << "no window left behind the review";
  EXPECT_EQ(ProgressWindows(), 0) << "freed once the review has ended";
  Plugin->ProcessEnd(1);
  EXPECT_EQ(ProgressWindows(), 0);
}

TEST_F(RunTest, CancelWhileCollectingEndsTheRunWithoutReview) {
  SetBatch(false);
  // A confirmed run first, so that a stale outcome could be mistaken for this run's.
  WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("OkButton")); });
  const QByteArray settingsBefore = testenv::ReadFile(GetSettingsFileName());
  const QByteArray wordsBefore = testenv::ReadFile(GetWordListFileName());

  Plugin->ProcessBegin(1, nullptr);
  SendSegments(*Plugin, kTargets.mid(0, 2));
  QAbstractButton* cancel = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* b = top->findChild<QAbstractButton*>(QStringLiteral("CancelButton"))) cancel = b;
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  SendSegments(*Plugin, kTargets);
  bool reviewShown = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { reviewShown = reviewShown || ActiveReview(); });
  probe.start(0);
  EXPECT_EQ(Plugin->GetFirstResult(1), nullptr);
  EXPECT_EQ(Plugin->GetNextResult(1), nullptr);
  Plugin->ProcessEnd(1);
  EXPECT_FALSE(reviewShown);
  EXPECT_EQ(testenv::ReadFile(GetSettingsFileName()), settingsBefore);
  EXPECT_EQ(testenv::ReadFile(GetWordListFileName()), wordsBefore);
}

TEST_F(RunTest, ActiveAddendaHideTheirWordsAndOnlyAChangeRewritesTheirList) {
  testenv::WriteFile(AddendumDir() + QStringLiteral("/ZorvikQASpellerH_nl_NL.Medisch.txt"),
                     QByteArray("\xEF\xBB\xBF# Addendum file for Velto Zorvik Spell Checker\r\n#\r\nqorbel\r\n"));
  // The last line has no line end: it is not read, and a rewrite of the list would drop it.
  const QByteArray list = Utf16le(QStringLiteral("1Medisch\r\n0Oud"));
  testenv::WriteFile(AddendumListFile(), list);

  const std::vector<TResult> results = WholeRun(kTargets);
  EXPECT_EQ(results.size(), 4u);
  for (const TResult& r : results) EXPECT_NE(r.Text, QStringLiteral("qorbel"));
  EXPECT_EQ(testenv::ReadFile(AddendumListFile()), list);  // a batch run leaves the addenda alone

  // A review without changes to the addenda leaves their files as they are.
  SetBatch(false);
  EXPECT_TRUE(WholeRun(kTargets, [](QWidget& review) { Press(review, QStringLiteral("CancelButton")); }).empty());
  EXPECT_EQ(testenv::ReadFile(AddendumListFile()), list);
  QFile::remove(AddendumListFile());
}

TEST_F(RunTest, AddendumChangesThatTheRunCannotSaveAreReported) {
  const QByteArray list = Utf16le(QStringLiteral("1Medisch\r\n"));
  testenv::WriteFile(AddendumListFile(), list);
  SetBatch(false);
  std::optional<testenv::ScopedReadOnlyFolder> readOnly;
  QString message;
  WholeRun(kTargets, [&](QWidget& review) {
    // "Medisch" switched off in Manage Addendums; then the folder becomes read-only.
    WhenModalShows("TManageAddendumsDialog", [](QWidget& manage) {
      auto* const entries = manage.findChild<QTreeWidget*>(QStringLiteral("AddendumList"));
      ASSERT_NE(entries, nullptr);
      ASSERT_EQ(entries->topLevelItemCount(), 1);
      entries->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
      QTest::mouseClick(manage.findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    });
    for (QAction* action : review.findChildren<QAction*>())
      if (action->text() == QStringLiteral("Manage Addendums...")) {
        action->trigger();
        break;
      }
    readOnly.emplace(AddendumDir());
    // The run saves the addenda when the review closes, and says that it could not.
    WhenModalShows("QMessageBox", [&message](QWidget& box) {
      message = static_cast<QMessageBox&>(box).text();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    Press(review, QStringLiteral("CancelButton"));
  });
  readOnly.reset();
  EXPECT_EQ(message, QStringLiteral("The addendum file could not be saved.\n\n") +
                         QDir::toNativeSeparators(AddendumListFile()) + u'\n' +
                         QString::fromLocal8Bit(std::strerror(EACCES)) +
                         QStringLiteral("\n\nThe changes made to the addenda in this review were not saved."));
  EXPECT_EQ(testenv::ReadFile(AddendumListFile()), list);
}

TEST_F(RunTest, AWordAddedToAnAddendumInTheReviewIsNoLongerReported) {
  testenv::WriteFile(AddendumListFile(), testenv::Utf16le(u"1Klinisch\r\n"));
  const QString addendumFile = AddendumDir() + QStringLiteral("/ZorvikQASpellerH_nl_NL.Klinisch.txt");
  WriteRunSettings(wmDiscard, kDefaultSpellerOptions);
  SetBatch(false);
  const std::vector<TResult> first = WholeRun(kTargets, [](QWidget& review) {
    // qorbel selected, then "Add to addendum: Klinisch" from the list's context menu.
    auto* const list = review.findChild<QTreeView*>(QStringLiteral("WordListView"));
    int row = 0;
    while (row < list->model()->rowCount() && list->model()->index(row, 0).data() != QStringLiteral("qorbel")) ++row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
      if (item->text() == QStringLiteral("Add to addendum: Klinisch"))
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Press(review, QStringLiteral("OkButton"));
  });
  const auto reports = [](const std::vector<TResult>& aResults, const QString& aWord) {
    return std::any_of(aResults.begin(), aResults.end(), [&](const TResult& r) { return r.Text == aWord; });
  };
  EXPECT_FALSE(reports(first, QStringLiteral("qorbel")));
  EXPECT_TRUE(reports(first, QStringLiteral("zwuip")));
  EXPECT_TRUE(testenv::ReadFile(addendumFile).contains("\r\nqorbel\r\n"));

  // The next runs, with and without a window, do not report it either.
  SetBatch(true);
  const std::vector<TResult> batch = WholeRun(kTargets);
  EXPECT_FALSE(reports(batch, QStringLiteral("qorbel")));
  EXPECT_TRUE(reports(batch, QStringLiteral("zwuip")));
  SetBatch(false);
  QStringList shown;
  WholeRun(kTargets, [&shown](QWidget& review) {
    auto* const list = review.findChild<QTreeView*>(QStringLiteral("WordListView"));
    for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
    Press(review, QStringLiteral("CancelButton"));
  });
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_FALSE(shown.contains(QStringLiteral("qorbel")));
  QFile::remove(addendumFile);
  QFile::remove(AddendumListFile());
}

TEST_F(RunTest, CallsOutOfOrderNeverReportResults) {
  // Before any run, after a run, twice in a row: nothing is reported and nothing breaks.
  Plugin->ProcessEnd(1);
  EXPECT_EQ(Plugin->GetNextResult(1), nullptr);
  EXPECT_EQ(Plugin->GetFirstResult(1), nullptr);
  EXPECT_EQ(Plugin->ProcessSegment(1, qa::TQASegmentInfo{}), nullptr);

  Plugin->ProcessBegin(1, nullptr);
  EXPECT_EQ(Plugin->GetNextResult(1), nullptr);  // before GetFirstResult
  SendSegments(*Plugin, kTargets);
  EXPECT_EQ(CollectResults(*Plugin, Plugin->GetFirstResult(1)).size(), 6u);
  EXPECT_EQ(Plugin->GetFirstResult(1), nullptr);  // a second review in one run
  EXPECT_EQ(Plugin->GetNextResult(1), nullptr);
  SendSegments(*Plugin, kTargets);  // segments after the review are ignored
  Plugin->ProcessEnd(1);
  Plugin->ProcessEnd(1);
  EXPECT_EQ(Plugin->GetNextResult(1), nullptr);
  EXPECT_EQ(Plugin->GetFirstResult(1), nullptr);

  // A run begun twice starts afresh; one left without ProcessEnd is dropped by the next.
  Plugin->ProcessBegin(1, nullptr);
  SendSegments(*Plugin, kTargets);
  Plugin->ProcessBegin(1, nullptr);
  SendSegments(*Plugin, kTargets.mid(1, 1));
  EXPECT_EQ(CollectResults(*Plugin, Plugin->GetFirstResult(1)).size(), 1u);
  Plugin->ProcessBegin(1, nullptr);
  EXPECT_TRUE(CollectResults(*Plugin, Plugin->GetFirstResult(1)).empty());
  Plugin->ProcessEnd(1);
}

TEST_F(RunTest, SecondRunInTheSameLoad) {
  EXPECT_EQ(WholeRun(kTargets).size(), 6u);
  EXPECT_EQ(WholeRun(kTargets.mid(2)).size(), 2u);
  EXPECT_EQ(WholeRun(kTargets).size(), 6u);
}

}  // namespace
