// The progress window: counting, throttling on the tick clock, Cancel, formatting, and the run
// without a window.
#include "ui/UProgressDialog.h"

#include "platform/Platform.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A hand-driven tick clock that also counts how often it was read.
class ProgressTest : public ::testing::Test {
protected:
  // The clock must be replaced before a dialog is created, because the dialog's two-second delay
  // runs from its creation. Tests then move time by changing FNow, without waiting.
  void SetUp() override {
    platform::SetTickSourceForTesting([this] {
      ++FReads;
      return FNow;
    });
    FEnv.Set("ZORVIK_SPELLER_NONINTERACTIVE", "0");  // windows on the offscreen platform
  }
  void TearDown() override {
    // The tick source captures the fixture and a test's console function may capture a local list,
    // so both are removed before those go. The default locale is global and would otherwise carry
    // over into later tests.
    platform::SetTickSourceForTesting({});
    TProgressDialog::ResetConsoleForTesting();
    QLocale::setDefault(QLocale::system());
  }

  // Looks up an edit by its object name. It needs a dialog that still has a window, so it cannot
  // be used without one or after Dismiss.
  static QLineEdit* Edit(const TProgressDialog& aDialog, const char* aName) {
    return aDialog.Window()->findChild<QLineEdit*>(QLatin1String(aName));
  }
  static QPushButton* CancelButton(const TProgressDialog& aDialog) {
    return aDialog.Window()->findChild<QPushButton*>(QStringLiteral("CancelButton"));
  }
  static int Bar(const TProgressDialog& aDialog) {
    return aDialog.Window()->findChild<QProgressBar*>(QStringLiteral("MainProgressBar"))->value();
  }
  // Counts segments until the window has been shown (time must already be past the delay).
  static void CountUntilShown(TProgressDialog& aDialog) {
    // The first call never shows the window and the second does, so three are enough; the limit
    // keeps a window that never appears from looping forever.
    for (int i = 0; i < 3 && !aDialog.IsShown(); ++i) aDialog.AddSegment();
    // A failure here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(aDialog.IsShown());
  }

  // Unsigned 32-bit like the tick counter, so adding to it wraps past zero, which the two wrap
  // tests use.
  std::uint32_t FNow = 10000;
  // Tests that check this set it to 0 after creating the dialog, so that only the reads of the
  // counting calls are counted.
  int FReads = 0;
  testenv::ScopedEnv FEnv;
};

// ProgressDialog points to the first living dialog. A later one neither takes it over nor clears
// it when destroyed; only the registered dialog resets it to null.
TEST_F(ProgressTest, RegistersItselfOnceAndUnregistersOnDestruction) {
  auto first = std::make_unique<TProgressDialog>();
  EXPECT_EQ(ProgressDialog, first.get());
  {
    TProgressDialog second;
    EXPECT_EQ(ProgressDialog, first.get()) << "a second window does not replace the reference";
  }
  EXPECT_EQ(ProgressDialog, first.get());
  first.reset();
  EXPECT_EQ(ProgressDialog, nullptr);
}

TEST_F(ProgressTest, ADismissedWindowHidesAndIsNoLongerTheReference) {
  TProgressDialog dialog;
  // Beyond the two-second delay, as CountUntilShown requires.
  FNow += 3000;
  CountUntilShown(dialog);
  dialog.Dismiss();
  EXPECT_EQ(ProgressDialog, nullptr);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.Window(), nullptr) << "the window is gone, the counters stay";
  // The reference is free although the dismissed dialog still exists, so a new one can register at
  // once.
  const TProgressDialog later;
  EXPECT_EQ(ProgressDialog, &later) << "the next window takes the reference";
}

TEST_F(ProgressTest, FormLayoutCaptionsAndEdits) {
  TProgressDialog dialog;
  QWidget* const w = dialog.Window();
  // Ends the test on a null window, which the lines below dereference.
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible()) << "hidden at creation";
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Velto Zorvik Spell Checker"));
  EXPECT_EQ(w->size(), QSize(250, 149));
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(w->windowIcon().isNull());

  // The rows are not evenly spaced (tops at 8, 32, 53, 75 and 96), so each rectangle is written
  // out instead of computed.
  const struct {
    const char* Label;
    QString Caption;
    const char* Edit;
    QRect Geometry;
  } rows[] = {
      {"Label1", QStringLiteral("Segments:"), "SegmentCountEdit", {96, 8, 65, 21}},
      {"Label5", QStringLiteral("Correct:"), "CorrectEdit", {96, 32, 65, 21}},
      {"Label2", QStringLiteral("With Errors:"), "WithErrorsEdit", {96, 53, 65, 21}},
      {"Label3", QStringLiteral("Words:"), "WordCountEdit", {96, 75, 65, 21}},
      {"Label4", QStringLiteral("Unknown:"), "WordErrorEdit", {96, 96, 65, 21}},
  };
  for (const auto& row : rows) {
    const auto* const label = w->findChild<QLabel*>(QLatin1String(row.Label));
    ASSERT_NE(label, nullptr) << row.Label;
    EXPECT_EQ(label->text(), row.Caption);
    const QLineEdit* const edit = Edit(dialog, row.Edit);
    ASSERT_NE(edit, nullptr) << row.Edit;
    EXPECT_EQ(edit->geometry(), row.Geometry) << row.Edit;
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus) << "out of the tab order";
    // The read-only edits take the window's background colour and so do not look like input
    // fields.
    EXPECT_EQ(edit->palette().color(QPalette::Base), w->palette().color(QPalette::Window));
  }
  QPushButton* const cancel = CancelButton(dialog);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(cancel->geometry(), QRect(176, 8, 65, 25));
  const auto* const bar = w->findChild<QProgressBar*>(QStringLiteral("MainProgressBar"));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->geometry(), QRect(8, 123, 234, 17));
}

TEST_F(ProgressTest, AddSegmentReadsTheClockOnFifteenOfSixteenCalls) {
  TProgressDialog dialog;
  // Reset after the constructor, so that reads made there do not count.
  FReads = 0;
  for (int i = 0; i < 48; ++i) EXPECT_FALSE(dialog.AddSegment()) << "within 2 s nothing is shown";
  EXPECT_EQ(dialog.SegmentCount(), 48);
  // The clock is skipped when the count before the call is a multiple of 16, here 0, 16 and 32, so
  // 48 - 3 = 45 reads.
  EXPECT_EQ(FReads, 45) << "calls 1, 17 and 33 skip the clock";
  EXPECT_FALSE(dialog.IsShown());
}

TEST_F(ProgressTest, AppearsAfterTwoSecondsAndRefreshesAtMostOncePerSecond) {
  TProgressDialog dialog;  // created at 10000: may appear after 12000
  // Time is far past the delay here, so only the skipped clock at a prior count of 0 can keep the
  // window hidden.
  FNow = 20000;
  EXPECT_FALSE(dialog.AddSegment()) << "the first call never shows the window";
  EXPECT_FALSE(dialog.IsShown());
  // Exactly 2000 ms after creation is still too early; the delay has to be exceeded, which happens
  // at 12001.
  FNow = 12000;
  EXPECT_FALSE(dialog.AddSegment()) << "not after the delay yet";
  FNow = 12001;
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_EQ(Edit(dialog, "SegmentCountEdit")->text(), QStringLiteral("3"));
  // The last refresh was at 12001, so 13001 is exactly 1000 ms later and not enough. This fourth
  // call is counted all the same, which is why the next refresh shows 5.
  FNow = 13001;
  EXPECT_FALSE(dialog.AddSegment()) << "one second has not passed yet";
  EXPECT_EQ(Edit(dialog, "SegmentCountEdit")->text(), QStringLiteral("3"));
  FNow = 13002;
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_EQ(Edit(dialog, "SegmentCountEdit")->text(), QStringLiteral("5"));
  // A prior count of 16 skips the clock even when a refresh is due.
  while (dialog.SegmentCount() < 16) dialog.AddSegment();
  FNow = 20000;
  // This is the 17th call; the 18th reads the clock again and refreshes.
  EXPECT_FALSE(dialog.AddSegment());
  EXPECT_TRUE(dialog.AddSegment());
}

TEST_F(ProgressTest, AddSegmentDataKeepsRunningTotalsAndSkipsEvery4096th) {
  TProgressDialog dialog;
  FNow = 20000;
  EXPECT_FALSE(dialog.AddSegmentData(true, 10, 3)) << "the first call never refreshes";
  EXPECT_FALSE(dialog.IsShown());
  // The word and error figures are totals so far and replace the earlier ones: 10 followed by 25
  // gives 25, not 35. The flag, in contrast, adds one to the segments with errors when it is true.
  EXPECT_TRUE(dialog.AddSegmentData(false, 25, 4));
  EXPECT_EQ(dialog.WordCount(), 25);
  EXPECT_EQ(dialog.WordErrorCount(), 4);
  EXPECT_EQ(dialog.SegmentsWithErrors(), 1);
  EXPECT_EQ(dialog.SegmentsDone(), 2);
  EXPECT_EQ(Edit(dialog, "CorrectEdit")->text(), QStringLiteral("2"));
  EXPECT_EQ(Edit(dialog, "WithErrorsEdit")->text(), QStringLiteral("1"));
  EXPECT_EQ(Edit(dialog, "WordCountEdit")->text(), QStringLiteral("25"));
  EXPECT_EQ(Edit(dialog, "WordErrorEdit")->text(), QStringLiteral("4"));

  while (dialog.SegmentsDone() < 4096) dialog.AddSegmentData(false, 0, 0);
  // Ten seconds after the last refresh, so one is due and only the skipped clock can hold it back.
  FNow = 30000;
  FReads = 0;
  EXPECT_FALSE(dialog.AddSegmentData(false, 0, 0)) << "prior count 4096";
  EXPECT_EQ(FReads, 0);
  EXPECT_TRUE(dialog.AddSegmentData(false, 0, 0));
}

TEST_F(ProgressTest, BarShowsTheShareOfCollectedSegmentsChecked) {
  TProgressDialog dialog;
  // UpdateData refreshes the fields at once, without the delay or the throttling.
  dialog.UpdateData();
  EXPECT_EQ(Bar(dialog), 0) << "no segments collected";
  dialog.AddSegmentData(false, 0, 0);
  // With nothing collected there is nothing to divide by, so the share is 0 and not an error.
  EXPECT_EQ(dialog.Percent(), 0) << "checked but none collected";
  TProgressDialog fresh;
  for (int i = 0; i < 3; ++i) fresh.AddSegment();
  for (int i = 0; i < 2; ++i) fresh.AddSegmentData(false, 0, 0);
  fresh.UpdateData();
  // Two of three segments is 66.67 percent, and the fraction is dropped.
  EXPECT_EQ(Bar(fresh), 66);
}

TEST_F(ProgressTest, TimingSurvivesTheWrapOfTheTickCounter) {
  // The counter stands at 4294966795, so the delay ends at 1499 after the wrap. Comparing the
  // plain numbers would make it look over at once; the elapsed time has to be compared in wrapping
  // arithmetic.
  FNow = 0xFFFFFFFFu - 500;  // the delay ends after the counter wrapped
  TProgressDialog dialog;
  dialog.AddSegment();
  FNow += 100;
  EXPECT_FALSE(dialog.AddSegment()) << "only 100 ms after creation";
  EXPECT_FALSE(dialog.IsShown());
  // The counter is now 1499, exactly 2000 ms on; one more millisecond shows the window.
  FNow += 1900;  // wrapped: 2000 ms after creation
  EXPECT_FALSE(dialog.AddSegment());
  FNow += 1;
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_TRUE(dialog.IsShown());
  FNow += 500;
  EXPECT_FALSE(dialog.AddSegment()) << "throttled across the wrap as well";
  // Together with the 500 above this is 1001 ms after the window appeared, just over the limit.
  FNow += 501;
  EXPECT_TRUE(dialog.AddSegment());
}

TEST_F(ProgressTest, RefreshesGoOnWhenTheNextRefreshFallsAfterTheWrap) {
  // After the 2001 ms below the counter is 1000 short of wrapping, so the next refresh is due at
  // exactly 0. That must count as an ordinary time: later than the ticks before the wrap and
  // earlier than those after it.
  FNow = 0xFFFFFFFFu - 3000;
  TProgressDialog dialog;
  dialog.AddSegment();
  FNow += 2001;
  EXPECT_TRUE(dialog.AddSegment()) << "shown 1 s before the wrap; the next refresh is due at 0";
  FNow += 500;
  EXPECT_FALSE(dialog.AddSegment()) << "half a second later";
  // 1100 ms after the last refresh; the counter now reads 100.
  FNow += 600;  // wrapped
  EXPECT_TRUE(dialog.AddSegment());
  FNow += 1001;
  EXPECT_TRUE(dialog.AddSegment());
}

TEST_F(ProgressTest, ClickingCancelHidesTheWindowAndStopsCounting) {
  TProgressDialog dialog;
  FNow = 20000;
  CountUntilShown(dialog);
  const int collected = dialog.SegmentCount();
  QTest::mouseClick(CancelButton(dialog), Qt::LeftButton);
  EXPECT_TRUE(dialog.UserCancel());
  EXPECT_FALSE(dialog.Window()->isVisible());
  // Well past any due refresh, so the false results below come from the cancel and not from
  // throttling. Twenty calls also go beyond a single skipped clock read.
  FNow = 40000;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(dialog.AddSegment());
  EXPECT_FALSE(dialog.AddSegmentData(true, 5, 5));
  EXPECT_EQ(dialog.SegmentCount(), collected);
  EXPECT_EQ(dialog.SegmentsDone(), 0);
  EXPECT_FALSE(dialog.Window()->isVisible()) << "a cancelled window is not shown again";
}

TEST_F(ProgressTest, ACancelClickWaitingInTheQueueIsSeenDuringTheCheck) {
  TProgressDialog dialog;
  FNow = 20000;
  CountUntilShown(dialog);
  // The click is only delivered when a counting call lets the events through.
  QTimer::singleShot(0, CancelButton(dialog), [&dialog] { QTest::mouseClick(CancelButton(dialog), Qt::LeftButton); });
  int checked = 0;
  // The limit of 100 ends the loop if the click is never delivered. FNow stands still in it, so
  // the click must arrive without another second passing.
  while (!dialog.UserCancel() && checked < 100) {
    dialog.AddSegmentData(false, 0, 0);
    ++checked;
  }
  EXPECT_TRUE(dialog.UserCancel());
  EXPECT_LE(checked, 2) << "the first call lets no events through, the second does";
  EXPECT_FALSE(dialog.Window()->isVisible()) << "the call that ran Cancel does not show the window again";
  // The call during which Cancel ran is still counted; only later calls are ignored.
  EXPECT_EQ(dialog.SegmentsDone(), checked);
}

TEST_F(ProgressTest, SettingUserCancelHidesOnlyOnAChangeToTrue) {
  TProgressDialog dialog;
  FNow = 20000;
  CountUntilShown(dialog);
  // The flag is already false, so nothing may change and the window stays.
  dialog.SetUserCancel(false);
  EXPECT_TRUE(dialog.Window()->isVisible());
  dialog.SetUserCancel(true);
  EXPECT_FALSE(dialog.Window()->isVisible());
  EXPECT_TRUE(dialog.UserCancel());
}

TEST_F(ProgressTest, CountersUseTheLocaleDigitGrouping) {
  struct Case {
    QLocale Locale;
    QString Expected;
  };
  const Case cases[] = {
      {QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("1.234.567")},
      {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1,234,567")},
  };
  for (const Case& c : cases) {
    // FormatCount follows the default locale, so the locale is set before it is called and before
    // the dialog fills its fields.
    QLocale::setDefault(c.Locale);
    EXPECT_EQ(TProgressDialog::FormatCount(1234567), c.Expected);
    EXPECT_EQ(TProgressDialog::FormatCount(999), QStringLiteral("999"));
    TProgressDialog dialog;
    dialog.AddSegmentData(false, 1234567, 12);
    // Needed because a first AddSegmentData call never refreshes the fields by itself.
    dialog.UpdateData();
    EXPECT_EQ(Edit(dialog, "WordCountEdit")->text(), c.Expected);
    EXPECT_EQ(Edit(dialog, "WordErrorEdit")->text(), QStringLiteral("12"));
  }
}

// ---- Without a window ------------------------------------------------------------------------------

TEST_F(ProgressTest, WithoutAWindowCountingStillWorksAndNothingIsShown) {
  // Set before the dialog is created, over the "0" from SetUp, so that no window is made.
  FEnv.Set("ZORVIK_SPELLER_NONINTERACTIVE", "1");
  std::vector<QString> written;
  TProgressDialog::SetConsoleForTesting({});  // standard error is a file
  TProgressDialog dialog;
  EXPECT_EQ(dialog.Window(), nullptr);
  // Past the delay, so the false results below are not just a matter of time.
  FNow = 20000;
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(dialog.AddSegment());
  // The calls with i = 0, 1 and 2 report errors, which gives the 3 below; 40 done of 40 collected
  // is 100 percent.
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(dialog.AddSegmentData(i < 3, i, 1));
  EXPECT_EQ(dialog.SegmentCount(), 40);
  EXPECT_EQ(dialog.SegmentsDone(), 40);
  EXPECT_EQ(dialog.SegmentsWithErrors(), 3);
  EXPECT_EQ(dialog.Percent(), 100);
  EXPECT_FALSE(dialog.IsShown());
  dialog.SetUserCancel(true);
  EXPECT_FALSE(dialog.AddSegment());
  EXPECT_EQ(dialog.SegmentCount(), 40);
}

TEST_F(ProgressTest, OnATerminalTheCountersGoToOneLineAtMostOnceASecond) {
  FEnv.Set("ZORVIK_SPELLER_NONINTERACTIVE", "1");
  QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
  QStringList written;
  // The list must outlive the dialog, which writes once more when it is destroyed; the inner block
  // ends the dialog first.
  TProgressDialog::SetConsoleForTesting([&written](const QString& aText) { written << aText; });
  {
    TProgressDialog dialog;
    ASSERT_EQ(dialog.Window(), nullptr);
    for (int i = 0; i < 5; ++i) dialog.AddSegment();
    EXPECT_TRUE(written.isEmpty()) << "nothing within the first 2 s";
    FNow = 12001;
    for (int i = 0; i < 5; ++i) dialog.AddSegment();
    // The sixth call writes the line, and the other four in the same millisecond are throttled, so
    // the text shows 6 and not 10.
    ASSERT_EQ(written.size(), 1);
    // The carriage return goes back to the start of the line and the escape sequence clears to its
    // end, so a shorter line leaves no rest of a longer one.
    EXPECT_EQ(written[0], QStringLiteral("\rSegments: 6  Correct: 0  With Errors: 0  Words: 0  Unknown: 0  0%\x1b[K"));
    FNow = 12500;
    for (int i = 0; i < 100; ++i) dialog.AddSegment();
    EXPECT_EQ(written.size(), 1) << "at most once a second";
    FNow = 13002;
    // The first data call never refreshes, so the line is written by the second. By then 110
    // segments are collected and 2 * 100 / 110 is cut to 1 percent.
    dialog.AddSegmentData(true, 1234567, 3);
    dialog.AddSegmentData(false, 1234567, 3);
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[1].startsWith(
        QStringLiteral("\rSegments: 110  Correct: 2  With Errors: 1  Words: 1.234.567  Unknown: 3  1%")))
        << written[1].toStdString();
  }
  EXPECT_EQ(written.last(), QStringLiteral("\n")) << "the line is ended when the window goes";
}

}  // namespace
