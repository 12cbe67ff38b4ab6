#pragma once
// The small modeless window that counts segments while the host feeds them to the plug-in and
// while the review checks them, with a Cancel button. The run owns it; at most one is live at a
// time, reached through ProgressDialog. Because the host's thread is busy inside the plug-in all the while, the
// counting calls pump the thread's events themselves, at a throttled rate.
//
// When no window may be shown (ui::WindowsAllowed), no widget is created at all: the counting
// still works, and when standard error is a terminal the counters are written there instead, on
// one line, at most once a second.

#include "speller/USpellerReview.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

class TProgressForm;

class TProgressDialog {
public:
  // Hidden at first; registers itself as ProgressDialog when none is registered. aWithWindow is
  // the run's decision whether a window may be shown (ui::EnsureApplication gave an application);
  // without one only the counters and the terminal line work.
  explicit TProgressDialog(bool aWithWindow);
  // With a window exactly when ui::EnsureApplication gives an application.
  TProgressDialog();
  // Unregisters itself when it is the registered one.
  virtual ~TProgressDialog();
  TProgressDialog(const TProgressDialog&) = delete;
  TProgressDialog& operator=(const TProgressDialog&) = delete;

  bool UserCancel() const { return FUserCancel; }
  // A change to true hides the window; a cancelled window is not shown again.
  void SetUserCancel(bool aValue);

  // Counts one collected segment; true when this call refreshed the window.
  bool AddSegment();
  // Counts one checked segment. aWordCount and aWordErrorCount are running totals and replace the
  // stored ones. True when this call refreshed the window.
  bool AddSegmentData(bool aWithErrors, int aWordCount, int aWordErrorCount);
  // Writes all counters into the window (or onto the terminal line) and sets the bar.
  void UpdateData();
  // The window's part is over before its owner frees it (the review has taken over): the window
  // closes for good (Window() is null afterwards) and this no longer answers as ProgressDialog,
  // so that nothing counts in it any more.
  void Dismiss();
  // Lets the window's pending events through (a click on Cancel among them) while the check waits
  // for its threads; true unless the user has cancelled.
  bool LetMessagesThrough();

  int SegmentCount() const { return FSegmentCount; }
  int SegmentsDone() const { return FSegmentsDone; }
  int SegmentsWithErrors() const { return FSegmentsWithErrors; }
  int WordCount() const { return FWordCount; }
  int WordErrorCount() const { return FWordErrorCount; }
  // Checked segments as a percentage of the collected ones, 0 when none was collected.
  int Percent() const;
  // Shown: the window is visible, or the terminal line has been started.
  bool IsShown() const;
  // The window; nullptr when no window may be shown. Its controls carry the object names
  // SegmentCountEdit, CorrectEdit, WithErrorsEdit, WordCountEdit, WordErrorEdit, CancelButton and
  // MainProgressBar.
  QWidget* Window() const;

  // A counter as shown: an integer with the user locale's digit grouping.
  static QString FormatCount(std::int64_t aValue);
  // The terminal line of the counters.
  QString ConsoleLine() const;

  // Tests stand in for standard error: with a sink it counts as a terminal that receives the text,
  // with an empty function as no terminal. ResetConsoleForTesting restores the real check.
  static void SetConsoleForTesting(std::function<void(const QString& aText)> aSink);
  static void ResetConsoleForTesting();

private:
  friend class TProgressForm;
  void CancelButtonClick();
  void Show();
  // Hides the window, or ends the terminal line.
  void Hide();
  void ProcessMessages() const;
  bool RefreshIfDue(std::uint32_t aNow);

  int FSegmentCount = 0;
  int FSegmentsDone = 0;
  int FSegmentsWithErrors = 0;
  int FWordCount = 0;
  int FWordErrorCount = 0;
  std::uint32_t FStartTime = 0;
  std::uint32_t FLastTime = 0;
  bool FUserCancel = false;

  std::unique_ptr<TProgressForm> FForm;  // null when no window may be shown
  bool FConsole = false;                 // counters go to a terminal on standard error
  bool FConsoleShown = false;            // the terminal line has been started
};

// The live progress window, or nullptr: a reference that owns nothing. The window's owner (the
// run) frees it, and Dismiss or the destructor empties the reference.
extern TProgressDialog* ProgressDialog;

// A check's progress as the progress window counts it: the window is refreshed before and after
// the check and counts every checked segment; its Cancel stops the check. Without a progress
// window every report goes nowhere and nothing stops the check.
class TProgressWindowReport : public TReviewProgress {
public:
  bool Started() override;
  bool SegmentChecked(int aIndex, int aReported, int aWordCount, int aPendingCount) override;
  void Finished() override;
  bool Waiting() override;
};
