// The review dialog driven offscreen with real input: moves, working modes, re-checks, the
// outcome on OK in both modes, OK and Cancel, shortcuts, the enabling rules and activation.

#include "ConfirmDialogSupport.h"
#include "RecordingOffice.h"

#include "platform/Platform.h"
#include "support/TestEnv.h"
#include "ui/UProgressDialog.h"
#include "ui/review/UInstancePreview.h"
#include "ui/review/UReviewCommands.h"
#include "ui/review/USpellerConfirmOptionsFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <map>
#include <utility>
#include <gtest/gtest.h>
#include <memory>

using namespace reviewtest;

// Catches the URLs the desktop would open.
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public Q_SLOTS:
  // The slot is reached through the meta-object system: setUrlHandler gets its name as the string
  // "open", so renaming it or changing its parameter compiles but breaks the help tests at run
  // time. It has to stay under Q_SLOTS in a class that moc processes.
  void open(const QUrl& aUrl) { Urls << aUrl; }
};

namespace {

// Fixture for the tests that share one run and one dialog. A test may change Run (mode, remembered
// words, speller) and then calls Open, because the first check reads that data while the dialog is
// being opened. Messages that go through the platform layer end up in Messages, where a test can
// count and compare them.
class ConfirmDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The handler keeps each message as "caption: text". It captures this, so it may not outlive
    // the fixture object; TearDown takes it away again.
    platform::SetMessageHandler([this](const QString& aCaption, const QString& aText, platform::MessageKind) {
      Messages << aCaption + QStringLiteral(": ") + aText;
    });
  }
  void TearDown() override {
    // The dialog goes first, while Run and the message handler still exist. After that the handler
    // is cleared, since it points into this fixture and the setting outlasts the test.
    Dialog.reset();
    platform::SetMessageHandler({});
  }

  // A dialog after its first check, shown and active as Execute leaves it.
  TSpellerConfirmDialog& Open(TWorkingMode aMode = wmDiscard) {
    // The returned reference is good until Dialog is reset or assigned again. Tests that need
    // words other than those of kTargets build a TRun of their own and call OpenReview directly.
    Dialog = OpenReview(Run, aMode);
    return *Dialog;
  }

  // Clicks the middle of column 0 of the row. Item views take their mouse input on the viewport,
  // and visualRect is in viewport coordinates, so the event goes there and not to the view itself.
  // No idle update follows: a test that depends on command states or the panes after the click
  // calls MainActionListUpdate.
  void ClickRow(int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    QTreeView* const view = Dialog->WordListView();
    const QRect r = view->visualRect(view->model()->index(aRow, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, aModifiers, r.center());
  }
  // The counterpart of ClickRow for the right list, again in viewport coordinates. The entry must
  // exist, as its rectangle is taken from the item.
  void ClickRightEntry(int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    QListWidget* const list = Dialog->ExcludedListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, aModifiers, list->visualItemRect(list->item(aRow)).center());
  }
  // Presses the key and then runs the idle update by hand, so that selection, panes and command
  // states are settled before the next check. It uses Dialog after the key press; a key that ends
  // a modal review is sent with QTest::keyClick instead.
  void Keys(QWidget* aTarget, Qt::Key aKey, Qt::KeyboardModifiers aModifiers = {}) {
    QTest::keyClick(aTarget, aKey, aModifiers);
    Dialog->MainActionListUpdate();
  }
  // Reads the action as it stands and runs no update of its own. After changing a list or a
  // selection directly, call MainActionListUpdate before asking.
  bool Enabled(TReviewAction aAction) const { return Dialog->Action(aAction)->isEnabled(); }

  // Declared before Dialog on purpose: members are destroyed in reverse order, so the dialog never
  // outlives the run that it was initialized with.
  TRun Run{kTargets, kUnknown};
  std::unique_ptr<TSpellerConfirmDialog> Dialog;
  QStringList Messages;
};

// Runs aStep once the modal review is up.
void WhenReviewShows(const std::function<void(TSpellerConfirmDialog&)>& aStep) {
  // Has to be called before Execute, which blocks until the review ends: the zero timer then fires
  // inside Execute's own event loop. The step is copied into the timer's lambda, but whatever it
  // captures by reference must live until Execute returns.
  QTimer::singleShot(0, [aStep] {
    auto* const dialog = qobject_cast<TSpellerConfirmDialog*>(QApplication::activeModalWidget());
    // No modal window yet, or a different one: try again on the next pass of the event loop. There
    // is no limit on the retries, so a review that never appears does not fail here; the step
    // simply does not run.
    if (!dialog) {
      WhenReviewShows(aStep);
      return;
    }
    // The step runs while Execute is still waiting, so it must end the review itself (OK, Cancel,
    // close or done), or the test hangs.
    aStep(*dialog);
  });
}


TEST_F(ConfirmDialogTest, FirstCheckGroupsOccurrencesAndOrdersByCount) {
  auto& d = Open(wmDiscard);
  // Descending by instance count in wmDiscard: fout (3), huis (2), then the single ones.
  const QStringList left = LeftTexts(d);
  // The three targets of kTargets give fout three times, Huis and huis once each as one word, and
  // NAVO and vaut once: four rows from five listed spellings. The order of the two single words is
  // left unchecked.
  ASSERT_EQ(left.size(), 4);
  EXPECT_EQ(left[0], QStringLiteral("fout"));
  EXPECT_EQ(left[1], QStringLiteral("huis"));  // Huis and huis share the key and the text becomes it
  EXPECT_EQ(d.SortCol(), TSpellerConfirmDialog::LsCount);
  EXPECT_TRUE(d.SortDesc());
  EXPECT_EQ(d.WordListView()->model()->rowCount(), 4);
  // Column 1 of the model holds the instance count: 2 for huis, one from "Huis" in the first
  // target and one from "huis" in the second.
  EXPECT_EQ(d.WordListView()->model()->index(1, 1).data().toString(), QStringLiteral("2"));
  // The word count covers all words that the speller went through, known or not: three targets of
  // four words each.
  EXPECT_EQ(d.WordCount(), 12);
  EXPECT_TRUE(d.StatusText().startsWith(QStringLiteral("Elapsed Time "))) << d.StatusText().toStdString();
  EXPECT_TRUE(d.StatusText().contains(QStringLiteral("    Total Words: 12        "))) << d.StatusText().toStdString();
  EXPECT_EQ(Run.Speller->Reloads, 1);
  // The first word is focused and selected; the right list is empty and labelled for the mode.
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 0);
  EXPECT_EQ(d.ExcludedLabel()->text(), QStringLiteral("&False Alarms"));
}

TEST_F(ConfirmDialogTest, AcceptModeOrdersAscendingAndCaptionsFollow) {
  auto& d = Open(wmAccept);
  EXPECT_FALSE(d.SortDesc());
  // Ascending by count puts fout, with its three instances, in the last row instead of the first.
  EXPECT_EQ(d.UnknownWords().At(d.UnknownWords().Count() - 1)->Text(), QStringLiteral("fout"));
  EXPECT_EQ(d.ExcludedLabel()->text(), QStringLiteral("Real &Misspellings"));
  // Collects the captions of the menu's top level, without going into submenus. The lambda is
  // called on the spot so that the list can be const.
  const QStringList left = [&] {
    QStringList t;
    for (QAction* a : d.LeftListMenu()->actions()) t << a->text();
    return t;
  }();
  EXPECT_TRUE(left.contains(QStringLiteral("Confirm Selected Words")));
  EXPECT_TRUE(left.contains(QStringLiteral("Confirm All Words")));
  // In wmAccept the left list has no submenu for capitals and abbreviations, so this action is
  // hidden and not just disabled.
  EXPECT_FALSE(d.Action(ActionDiscardUpper)->isVisible());
}

TEST_F(ConfirmDialogTest, RememberedWordsFoundAgainStartOnTheRight) {
  // The remembered words must be in place before Open, because the first check sorts the found
  // words over the two lists. They carry no instances here (nullptr); the match is made on the
  // text.
  Run.Discarded.Add(QStringLiteral("vaut"), nullptr);
  Run.Discarded.Add(QStringLiteral("nergens"), nullptr);  // not found in this run: ignored
  auto& d = Open(wmDiscard);
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("vaut")});
  EXPECT_FALSE(LeftTexts(d).contains(QStringLiteral("vaut")));
  EXPECT_TRUE(d.IsDiscarded(QStringLiteral("vaut")));
  EXPECT_FALSE(d.IsDiscarded(QStringLiteral("nergens")));
}

TEST_F(ConfirmDialogTest, KeyboardMovesBetweenTheLists) {
  auto& d = Open(wmDiscard);
  ClickRow(0);  // fout
  Keys(d.WordListView(), Qt::Key_Right, Qt::ControlModifier);
  // Row 0 was fout, so that is the word that crossed, and three of the four words remain on the
  // left.
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("fout")});
  EXPECT_EQ(d.UnknownWords().Count(), 3);
  // The word that followed becomes the focused and only selected word.
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 0);
  EXPECT_EQ(d.WordListView()->selectionModel()->selectedRows().size(), 1);

  // Ctrl+Shift+Right moves all; Ctrl+Left in the right list brings the selection back.
  Keys(d.WordListView(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.UnknownWords().Count(), 0);
  ASSERT_EQ(d.ExcludedListBox()->count(), 4);
  d.ExcludedListBox()->setFocus();
  // The right list is in alphabetical order ignoring case (fout, huis, NAVO, vaut), so entry 0 is
  // fout. That is why fout is already on the left when the other three come back.
  ClickRightEntry(0);
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 3);
  EXPECT_EQ(d.UnknownWords().Count(), 1);
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  EXPECT_EQ(d.UnknownWords().Count(), 4);
  // The three words come back selected at their sorted places; the first row (fout, accepted
  // before) is selected as well and focused.
  EXPECT_EQ(LeftTexts(d).first(), QStringLiteral("fout"));
  EXPECT_EQ(d.WordListView()->selectionModel()->selectedRows().size(), 4);
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 0);
}

TEST_F(ConfirmDialogTest, AfterAMoveThePanesShowAWordThatIsSelected) {
  auto& d = Open(wmDiscard);
  // The "of N" label of the preview serves as a probe for the word in the panes: vaut has one
  // instance and fout has three, so the number tells the two apart. The panes are compared after
  // an idle update.
  const auto shown = [&d] {
    d.MainActionListUpdate();
    return d.Preview()->SegmentCountLabel()->text();
  };
  // vaut (one instance) is on the right and current there; the right list has the focus.
  d.DiscardWord(QStringLiteral("vaut"));
  d.ExcludedListBox()->setFocus();
  ClickRightEntry(0);
  EXPECT_EQ(shown(), QStringLiteral("of 1"));
  // Ctrl+Right there moves the left list's fout (three instances) over, selected alone.
  Keys(d.ExcludedListBox(), Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(d.RightListTexts(), (QStringList{QStringLiteral("fout"), QStringLiteral("vaut")}));
  ASSERT_EQ(d.ExcludedListBox()->selectedItems().size(), 1);
  // Current and selected entry must be the same one. Otherwise the panes could show vaut while the
  // next Ctrl+Left moved fout.
  EXPECT_EQ(d.ExcludedListBox()->currentItem(), d.ExcludedListBox()->selectedItems()[0]);
  EXPECT_EQ(shown(), QStringLiteral("of 3"));
  // And back with Ctrl+Left, then over again from the left list: the same holds on either side.
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("vaut")});
  EXPECT_EQ(shown(), QStringLiteral("of 1"));
  d.WordListView()->setFocus();
  ClickRow(1);
  Keys(d.WordListView(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(d.WordListView()->selectionModel()->isRowSelected(d.WordListView()->currentIndex().row(), {}));
  // value(0) gives a null pointer when nothing is selected, so an empty selection fails the
  // comparison instead of reading past the end of the list.
  EXPECT_EQ(d.ExcludedListBox()->currentItem(), d.ExcludedListBox()->selectedItems().value(0));
}

TEST_F(ConfirmDialogTest, ThePanesMarkTheReportedWordAndMuteTheCode) {
  const QString target = QStringLiteral("Met <ut>--brelox-dir=</ut> zet u brelox aan");
  TRun run({target}, {QStringLiteral("brelox")});
  // The TRun constructor leaves source texts empty, so the segment is replaced by one with a
  // source before the dialog sees the run. The fake speller splits at spaces:
  // "<ut>--brelox-dir=</ut>" is one word that is not listed, and just the separate "brelox" is
  // reported.
  run.Segments[0] = std::make_unique<TSegmentData>(nullptr, QStringLiteral("Use <ut>--brelox-dir=</ut> to"), target);
  Dialog = OpenReview(run, wmDiscard);
  auto& d = *Dialog;
  ClickRow(0);
  d.MainActionListUpdate();
  const auto formatAt = [](QTextEdit* aPane, int aPos) {
    QTextCursor cursor(aPane->document());
    // charFormat describes the character before the cursor, so the cursor is set one position past
    // the character that is asked about.
    cursor.setPosition(aPos + 1);
    return cursor.charFormat();
  };
  QTextEdit* const pane = d.Preview()->TargetSegmentEdit();
  ASSERT_EQ(pane->toPlainText(), target);
  // The word occurs twice in the target: at position 10 inside the tag, where nothing was
  // reported, and at position 33 as plain text. Bold type belongs to the second one alone, so
  // marking by text search from the start would fail here.
  const int code = static_cast<int>(target.indexOf(QStringLiteral("brelox")));
  const int reported = static_cast<int>(target.lastIndexOf(QStringLiteral("brelox")));
  EXPECT_EQ(formatAt(pane, reported).fontWeight(), QFont::Bold);
  EXPECT_NE(formatAt(pane, code).fontWeight(), QFont::Bold);
  const QColor text = pane->palette().color(QPalette::Text);
  for (QTextEdit* p : {pane, d.Preview()->SourceSegmentEdit()}) {
    const int tag = static_cast<int>(p->toPlainText().indexOf(QStringLiteral("<ut>")));
    const QColor muted = formatAt(p, tag).foreground().color();
    EXPECT_NE(muted, text);
    // "<ut>" takes four characters, so six further on is the "b" of brelox between the tags: the
    // muted colour has to cover the content as well as the tags.
    EXPECT_EQ(formatAt(p, tag + 6).foreground().color(), muted);  // the code inside too
  }
  // This run is a local variable, while Dialog would live on until TearDown. Without the reset the
  // dialog would outlast the segments it was given.
  Dialog.reset();  // before the run it reviews
}

TEST_F(ConfirmDialogTest, AScatteredSelectionIsBuiltWithTheKeyboardInEitherList) {
  auto& d = Open(wmDiscard);
  ClickRow(0);
  const QStringList words = LeftTexts(d);
  // Alt+Down moves the focus alone, Ctrl+Space adds the focused word; the idle update keeps it.
  QTreeView* const left = d.WordListView();
  for (const auto& [key, mods] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_Down, Qt::AltModifier},
                                  std::pair{Qt::Key_Space, Qt::ControlModifier}})
    Keys(left, key, mods);
  EXPECT_EQ(left->currentIndex().row(), 2);
  // Row 0 from the click and row 2 from Ctrl+Space; row 1 was passed with Alt+Down and stays
  // unselected.
  EXPECT_EQ(left->selectionModel()->selectedRows().size(), 2);
  // Ctrl+Space takes a word out again; Alt+Up walks back without touching the selection.
  Keys(left, Qt::Key_Down, Qt::AltModifier);
  // The focus is now on row 3. Two presses of Ctrl+Space select it and take it out again; the same
  // is then done in reverse on row 2, which was selected. The selection ends as it began, rows 0
  // and 2.
  Keys(left, Qt::Key_Space, Qt::ControlModifier);
  Keys(left, Qt::Key_Space, Qt::ControlModifier);
  Keys(left, Qt::Key_Up, Qt::AltModifier);
  Keys(left, Qt::Key_Space, Qt::ControlModifier);
  Keys(left, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(left->selectionModel()->selectedRows().size(), 2);
  // Moves both selected words at once, although they are not adjacent and the focus is on row 2.
  Keys(left, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(d.RightListTexts(), (QStringList{words[0], words[2]}));

  // The same keys in the right list: both entries end up selected, and Ctrl+Left moves them back.
  d.ExcludedListBox()->setFocus();
  ClickRightEntry(0);
  Keys(d.ExcludedListBox(), Qt::Key_Down, Qt::AltModifier);
  Keys(d.ExcludedListBox(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(d.ExcludedListBox()->selectedItems().size(), 2);
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
}

TEST_F(ConfirmDialogTest, MoveButtonsAndDoubleListSelection) {
  auto& d = Open(wmDiscard);
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  d.MainActionListUpdate();
  // The texts are read before the move, because afterwards rows 0 and 2 hold other words or do not
  // exist.
  const QString first = d.UnknownWords().At(0)->Text(), third = d.UnknownWords().At(2)->Text();
  auto* const discard = d.findChild<QToolButton*>(QStringLiteral("DiscardButton"));
  auto* const accept = d.findChild<QToolButton*>(QStringLiteral("AcceptButton"));
  ASSERT_TRUE(discard && accept);
  QTest::mouseClick(discard, Qt::LeftButton);
  EXPECT_EQ(d.ExcludedListBox()->count(), 2);
  EXPECT_TRUE(d.IsDiscarded(first));
  EXPECT_TRUE(d.IsDiscarded(third));
  // Each moved word is selected on the right; the button keeps its caption.
  EXPECT_EQ(d.ExcludedListBox()->selectedItems().size(), 2);
  d.MainActionListUpdate();
  EXPECT_EQ(discard->text(), QStringLiteral("\u25BA"));
  // Works without a click in the right list, because the words just moved are still selected
  // there.
  QTest::mouseClick(accept, Qt::LeftButton);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);

  // A double click moves a word across and back.
  QTreeView* const view = d.WordListView();
  ClickRow(1);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
  EXPECT_EQ(d.ExcludedListBox()->count(), 1);
  QListWidget* const right = d.ExcludedListBox();
  ClickRightEntry(0);
  QTest::mouseDClick(right->viewport(), Qt::LeftButton, {}, right->visualItemRect(right->item(0)).center());
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  d.MainActionListUpdate();
  // With the right list empty there is no selection to bring back, so the button follows its
  // command and is disabled.
  EXPECT_FALSE(accept->isEnabled());
}

TEST_F(ConfirmDialogTest, RightListIsSortedIgnoringCaseAndIsDiscardedIsExact) {
  TRun run({QStringLiteral("Alfa beta Gamma ALFA")},
           {QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("Gamma"), QStringLiteral("ALFA")});
  // The dialog is used without being shown: Initialize and RunCheck fill the lists on their own.
  // It is declared after the run, so it is destroyed before it.
  TSpellerConfirmDialog d;
  d.Initialize(run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller);
  ASSERT_TRUE(d.RunCheck(false));
  // "alfa" is not among the unknown words; asking to discard it adds nothing. That is why four
  // entries are expected after five calls.
  for (const char* w : {"Gamma", "Alfa", "beta", "ALFA", "alfa"}) d.DiscardWord(QLatin1String(w));
  const QStringList right = d.RightListTexts();
  ASSERT_EQ(right.size(), 4);
  // Alfa and ALFA are equal when case is ignored, so which of them takes position 0 and which
  // position 1 is left open. The test pins the two words after them.
  EXPECT_EQ(right[2], QStringLiteral("beta"));
  EXPECT_EQ(right[3], QStringLiteral("Gamma"));
  EXPECT_TRUE(d.IsDiscarded(QStringLiteral("ALFA")));
  EXPECT_TRUE(d.IsDiscarded(QStringLiteral("Alfa")));
  EXPECT_FALSE(d.IsDiscarded(QStringLiteral("alfa")));  // only case variants of it are there
  EXPECT_FALSE(d.IsDiscarded(QString()));
  // Starts at a value that is neither a real entry nor -1, to prove that a failed search
  // overwrites the index.
  int index = 7;
  EXPECT_FALSE(d.IsDiscarded(QStringLiteral("delta"), index));
  EXPECT_EQ(index, -1);
  // Accepting appends at the end of the left list without re-sorting.
  d.AcceptWord(QStringLiteral("Gamma"));
  EXPECT_EQ(d.UnknownWords().At(d.UnknownWords().Count() - 1)->Text(), QStringLiteral("Gamma"));
  EXPECT_EQ(d.WordListView()->model()->rowCount(), d.UnknownWords().Count());
  // Indexes outside a list are ignored: after Gamma went back the right list holds three entries,
  // and these three calls leave it so.
  d.DiscardItem(-1);
  d.DiscardItem(99);
  d.AcceptItem(99);
  EXPECT_EQ(d.ExcludedListBox()->count(), 3);
}

TEST_F(ConfirmDialogTest, IsDiscardedFindsAccentedCaseVariantsAndTheSwapKeepsThem) {
  // CAFÉ and café differ only in letter case, the É included: one group in the right list.
  const QString upper = QStringLiteral("CAF\u00C9"), lower = QStringLiteral("caf\u00E9");
  TRun run({upper + QStringLiteral(" ") + lower + QStringLiteral(" fout")}, {upper, lower, QStringLiteral("fout")});
  // Here the mode is set by hand, since the dialog is initialized directly and not through
  // OpenReview, which would do it.
  run.Options.WorkingMode = wmAccept;
  TSpellerConfirmDialog d;
  d.Initialize(run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller);
  ASSERT_TRUE(d.RunCheck(false));
  d.DiscardWord(upper);
  d.DiscardWord(lower);
  ASSERT_EQ(d.ExcludedListBox()->count(), 2);
  for (const QString& word : {upper, lower}) {
    // The index matters as much as the answer: with two entries that differ only in case, a search
    // that stops at the first match would return the wrong one for one of the two words.
    int index = -1;
    EXPECT_TRUE(d.IsDiscarded(word, index)) << word.toStdString();
    ASSERT_GE(index, 0);
    EXPECT_EQ(d.ExcludedListBox()->item(index)->text(), word);
  }
  // The switch to wmDiscard brings both back to the left: OK reports the same two words.
  d.SetWorkingMode(wmDiscard);
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("fout")});
  d.StoreResults();
  // In wmAccept the two words stood on the right as confirmed; after the switch they stand on the
  // left of a wmDiscard review, which also means confirmed. "fout" went the other way and is not
  // counted.
  EXPECT_EQ(run.Confirmed.Count(), 2);
}

TEST_F(ConfirmDialogTest, LabelAcceleratorsFocusTheirLists) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("vaut"));
  // The key goes to the dialog and not to a list, since a label's accelerator works for the whole
  // window. Events are processed afterwards so that the focus has moved before it is checked.
  const auto press = [&d](Qt::Key aKey) {
    QTest::keyClick(&d, aKey, Qt::AltModifier);
    QApplication::processEvents();
  };
  press(Qt::Key_F);  // "&False Alarms"
  EXPECT_TRUE(d.ExcludedListBox()->hasFocus());
  press(Qt::Key_U);  // "&Unknown Words"
  EXPECT_TRUE(d.WordListView()->hasFocus());
  // The caption over the right list changes with the mode, and its accelerator with it: F before,
  // M now. The long and the short form of the new caption both have M.
  d.SetWorkingMode(wmAccept);
  press(Qt::Key_M);  // "Real &Misspellings"
  EXPECT_TRUE(d.ExcludedListBox()->hasFocus());
}

TEST_F(ConfirmDialogTest, ModeSwitchWithEmptyRightListMovesNothing) {
  auto& d = Open(wmDiscard);
  const QStringList before = LeftTexts(d);
  Keys(d.WordListView(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(d.WorkingMode(), wmAccept);
  // An exchange with an empty right list would carry all words to the right, which in wmAccept
  // would mean that all of them are confirmed. So the left list stays as it is, in the same order,
  // and the user starts with nothing confirmed.
  EXPECT_EQ(LeftTexts(d), before);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0],
            QStringLiteral("Velto Zorvik SpellChecker: You are now in Real Misspellings mode.\n"
                           "Please move to the Real Misspellings list box all words that are spelling errors."));
  Keys(d.WordListView(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(d.WorkingMode(), wmDiscard);
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_TRUE(
      Messages[1].contains(QStringLiteral("You are now in False Alarms mode.\nPlease move to the False Alarms "
                                          "list box all words that are not spelling errors.")));
}

TEST_F(ConfirmDialogTest, ModeSwitchExchangesTheListsAndKeepsWhatOkReports) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("vaut"));
  d.DiscardWord(QStringLiteral("NAVO"));
  d.SetWorkingMode(wmAccept);
  // The former left words are now the confirmed ones on the right; the false alarms on the left,
  // in the right list's order.
  EXPECT_EQ(LeftTexts(d), (QStringList{QStringLiteral("NAVO"), QStringLiteral("vaut")}));
  // These two are fout and huis, which were left over when vaut and NAVO were discarded.
  EXPECT_EQ(d.ExcludedListBox()->count(), 2);
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 0);
  EXPECT_EQ(d.ExcludedListBox()->currentRow(), 0);
  d.StoreResults();
  EXPECT_EQ(TextsOf(Run.Confirmed), (QStringList{QStringLiteral("fout"), QStringLiteral("huis")}));
  // In wmAccept the words on the left are not stored as false alarms. NAVO and vaut stand there
  // now, yet the discarded list stays empty.
  EXPECT_EQ(Run.Discarded.Count(), 0);
}

TEST_F(ConfirmDialogTest, StoreResultsInDiscardMode) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("huis"));
  d.StoreResults();
  EXPECT_EQ(TextsOf(Run.Confirmed),
            (QStringList{QStringLiteral("fout"), QStringLiteral("NAVO"), QStringLiteral("vaut")}));
  EXPECT_EQ(TextsOf(Run.Discarded), QStringList{QStringLiteral("huis")});
  // The words moved with all their instances.
  int i = -1;
  // Find gives the position through i, which is then used to reach the stored word and its three
  // instances.
  ASSERT_TRUE(Run.Confirmed.Find(QStringLiteral("fout"), i));
  EXPECT_EQ(Run.Confirmed.GetUnknownWord(i)->Data().size(), 3u);
  // After the results are stored nothing is left waiting in the dialog: the words have been handed
  // over to the caller's lists.
  EXPECT_EQ(d.Pending().Count(), 0);
}

TEST_F(ConfirmDialogTest, OkReportsExactlyTheWordsTheListsHoldInEitherMode) {
  // A case variant is a word of its own: confirming "brelox" (or discarding it) says nothing about
  // "BRELOX", and the ligature and folded forms of a word stay apart as well.
  struct Case {
    TWorkingMode Mode;
    QStringList Confirmed, Discarded;
  };
  // The same key presses in both modes move "brelox" to the right. In wmAccept this confirms that
  // one word and nothing is stored as discarded; in wmDiscard it makes that word the false alarm
  // and the other three are confirmed.
  const Case cases[] = {
      {wmAccept, {QStringLiteral("brelox")}, {}},
      {wmDiscard,
       {QStringLiteral("BRELOX"), QStringLiteral("fout"), QStringLiteral("stra\u00DFe")},
       {QStringLiteral("brelox")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    const QStringList words = {QStringLiteral("BRELOX"), QStringLiteral("brelox"), QStringLiteral("fout"),
                               QStringLiteral("stra\u00DFe")};
    TRun run({words.join(QLatin1Char(' '))}, words);
    run.Options.WorkingMode = c.Mode;
    WhenReviewShows([](TSpellerConfirmDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      QTreeView* const view = d.WordListView();
      // The row is looked up by its exact text, because "BRELOX" is also in the list and must stay
      // where it is.
      const int row = d.UnknownWords().IndexOfText(QStringLiteral("brelox"));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
      // Brings the commands up to date with the click before the shortcut is sent; Enter then ends
      // the modal review as OK.
      d.MainActionListUpdate();
      QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
      QTest::keyClick(view, Qt::Key_Return);
    });
    ASSERT_EQ(
        TSpellerConfirmDialog::Execute(nullptr, run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller),
        1);
    EXPECT_EQ(TextsOf(run.Confirmed), c.Confirmed);
    EXPECT_EQ(TextsOf(run.Discarded), c.Discarded);
  }
}

TEST_F(ConfirmDialogTest, ReCheckKeepsTheRightListAndDropsWordsNoLongerFound) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("NAVO"));
  d.DiscardWord(QStringLiteral("vaut"));
  d.WordListView()->setFocus();
  Keys(d.WordListView(), Qt::Key_F5);
  EXPECT_EQ(Run.Speller->Reloads, 2);
  EXPECT_EQ(d.RightListTexts(), (QStringList{QStringLiteral("NAVO"), QStringLiteral("vaut")}));
  // Four words were found again and two of them belong on the right, so fout and huis remain.
  EXPECT_EQ(d.UnknownWords().Count(), 2);
  // The caller's remembered list holds the right list of that re-check, without instances.
  EXPECT_EQ(TextsOf(Run.Discarded), (QStringList{QStringLiteral("NAVO"), QStringLiteral("vaut")}));

  // Apply with "UPPERCASE words": NAVO is no longer reported and is in neither list.
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  frame->SetExpanded(true);
  frame->CheckBox(CZvsoExcludeUppercaseWords)->setChecked(true);
  // Apply runs a check with the new option. The fake speller then skips words that equal their own
  // uppercase form, so NAVO is not reported; an entry of the right list that is not found again
  // disappears and does not fall back to the left.
  QTest::mouseClick(frame->ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(d.Options().Speller.Contains(CZvsoExcludeUppercaseWords));
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("vaut")});
  EXPECT_FALSE(LeftTexts(d).contains(QStringLiteral("NAVO")));
  // Apply closes the frame that had the focus, and the focus goes to the word list so that the
  // keyboard keeps working there.
  EXPECT_TRUE(d.WordListView()->hasFocus());
}

TEST_F(ConfirmDialogTest, ReCheckWithoutUsableSpellerLeavesBothListsEmpty) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("NAVO"));
  Run.Speller->IsEnabled = false;
  // A failed check does not leave the former words standing: both lists are emptied, including
  // NAVO on the right, and the status line shows zeros without a rate.
  EXPECT_FALSE(d.RunCheck(true));
  EXPECT_EQ(d.UnknownWords().Count(), 0);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  EXPECT_TRUE(d.StatusText().startsWith(QStringLiteral("Elapsed Time 0ms    Total Words: 0 ")));
  EXPECT_FALSE(d.StatusText().contains(QStringLiteral("word/s")));
  EXPECT_FALSE(d.CheckProgressBar()->isVisible());
}

TEST_F(ConfirmDialogTest, StatusBarShowsSecondsForLongChecksAndTheRate) {
  // The clock reads 1000 when the check starts and 13000 from then on.
  bool started = false;
  // std::exchange returns the old value of the flag and sets it, so the first reading is 1000 and
  // later ones are 13000. The difference is 12000 ms.
  platform::SetTickSourceForTesting([&started] { return std::exchange(started, true) ? 13000u : 1000u; });
  auto& d = Open(wmDiscard);
  // The source refers to a local variable and the setting outlives this test, so it is removed as
  // soon as the check has run.
  platform::SetTickSourceForTesting({});
  // From 10000 ms on the time is shown in whole seconds and with a colon: 12000 ms gives 12s.
  // Twelve words in twelve seconds make 1 word/s.
  EXPECT_EQ(d.StatusText(), QStringLiteral("Elapsed Time: 12s    Total Words: 12           (1 word/s)"));
}

TEST(ConfirmStatusBarTest, CountsAndRatesCarryTheLocalesThousandsSeparator) {
  // The tests run in nl_NL, whose thousands separator is the full stop.
  struct Case {
    int Words;
    std::uint32_t Milliseconds;
    const char* Expected;
  };
  // The first two cases sit on either side of the change from milliseconds to seconds. Rates are
  // cut to whole words: 1234 words in 9999 ms are 123.4 a second, shown as 123; 12345 in 5 ms make
  // 2469000. The word count is padded to a fixed width, so 1.234 is followed by eight spaces and
  // 12.345 by seven.
  const Case cases[] = {
      {1234, 9999, "Elapsed Time 9999ms    Total Words: 1.234        (123 word/s)"},
      {1234, 10000, "Elapsed Time: 10s    Total Words: 1.234        (123 word/s)"},
      {12345, 5, "Elapsed Time 5ms    Total Words: 12.345       (2.469.000 word/s)"},
      {3, 2, "Elapsed Time 2ms    Total Words: 3            (1.500 word/s)"},
  };
  for (const Case& c : cases) {
    QString target;
    // Each "w " adds one known word to a single segment. The space at the end adds no word,
    // because the fake speller skips empty parts.
    for (int i = 0; i < c.Words; ++i) target += QStringLiteral("w ");
    TRun run({target}, {});
    TSpellerConfirmDialog d;
    d.Initialize(run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller);
    bool started = false;
    platform::SetTickSourceForTesting(
        [&started, &c] { return std::exchange(started, true) ? 1000u + c.Milliseconds : 1000u; });
    d.RunCheck(false);
    // The lambda refers to started and c, which last no longer than this pass of the loop, so the
    // clock has to be restored before the pass ends.
    platform::SetTickSourceForTesting({});
    EXPECT_EQ(d.StatusText(), QLatin1String(c.Expected)) << c.Words << " words in " << c.Milliseconds << " ms";
  }
}

// Sets the clock as each segment is checked and notes where the dialog's progress bar stood.
class TClockedSpeller : public TFakeSpeller {
public:
  // The bar belongs to the dialog and is only borrowed. The clock map needs an entry for segment
  // 0, because Check steps back from the first entry that lies beyond the segment.
  TClockedSpeller(QProgressBar* aBar, std::map<int, std::uint32_t> aClock)
      : TFakeSpeller({}), Bar(aBar), Clock(std::move(aClock)) {}
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) override {
    // Noted on entry, before the dialog can react to this segment: a move of the bar made because
    // of segment n is first seen in Seen[n + 1]. A hidden bar is noted as -1, to tell it apart
    // from a bar at 0.
    Seen.push_back(Bar->isVisible() ? Bar->value() : -1);
    // upper_bound finds the first entry after this segment and the one before it applies. For
    // segment 5000 with entries at 4096 and 8192 it finds 8192, and the step back gives the clock
    // of 4096.
    const auto it = Clock.upper_bound(Calls++);
    Now = std::prev(it)->second;
    return TFakeSpeller::Check(aSegment, aOptions, aTotalWords, aProc);
  }
  QProgressBar* Bar;
  std::map<int, std::uint32_t> Clock;  // from segment index on, the clock reads this
  std::vector<int> Seen;
  int Calls = 0;
  // What the clock reads until the first segment is checked.
  std::uint32_t Now = 500;
};

TEST(ConfirmProgressBarTest, InDialogCheckMovesTheBarEvery4096thSegmentAtMostOnceASecond) {
  TRun run({}, {});
  // This makes 12290 segments, the last with index 12289: just enough to see the bar once more
  // after the third step at 12288.
  for (int i = 0; i < 3 * 4096 + 2; ++i)
    run.Segments.push_back(std::make_unique<TSegmentData>(nullptr, QString(), QStringLiteral("w")));
  TSpellerConfirmDialog d;
  // The deadline is set at segment 0 (clock 1000 -> 2000); at 4096 the clock is past it (moves,
  // deadline 3000), at 8192 not yet (stays), at 12288 past it again (moves).
  auto speller = std::make_shared<TClockedSpeller>(
      d.CheckProgressBar(), std::map<int, std::uint32_t>{{0, 1000}, {4096, 2500}, {8192, 2900}, {12288, 3100}});
  // The order is forced by the speller, which needs the dialog's progress bar when it is made. So
  // the dialog comes first and gets the speller last.
  d.Initialize(run.Options, run.Segments, run.Confirmed, run.Discarded, speller);
  // The bar is a child of the dialog and counts as visible only while the dialog is shown; without
  // this each entry of Seen would be -1.
  d.show();
  platform::SetTickSourceForTesting([&speller] { return speller->Now; });
  d.RunCheck(true);
  platform::SetTickSourceForTesting({});
  ASSERT_EQ(speller->Seen.size(), run.Segments.size());
  EXPECT_EQ(d.CheckProgressBar()->maximum(), static_cast<int>(run.Segments.size()));
  EXPECT_EQ(speller->Seen[0], 0);
  // At segment 4096 the bar still stands at 0, as it moves after that segment has been checked. It
  // then shows the number of finished segments, 4097, which segment 4097 is the first to see.
  EXPECT_EQ(speller->Seen[4096], 0);
  EXPECT_EQ(speller->Seen[4097], 4097);
  // At segment 8192 the clock reads 2900, short of the deadline of 3000, so the bar stays where it
  // was although another 4096 segments are done.
  EXPECT_EQ(speller->Seen[8193], 4097);
  EXPECT_EQ(speller->Seen[12289], 12289);
  EXPECT_FALSE(d.CheckProgressBar()->isVisible());
  EXPECT_EQ(d.WordCount(), static_cast<int>(run.Segments.size()));
}

TEST_F(ConfirmDialogTest, LeavingTheExpandedOptionsFrameDropsUnappliedChanges) {
  auto& d = Open(wmDiscard);
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  QTest::mouseClick(frame->ExpandButton(), Qt::LeftButton);
  ASSERT_TRUE(frame->Expanded());
  frame->CheckBox(CZvsoExcludeAbbreviations)->setChecked(true);
  // Moving the focus does not close the frame by itself in this test's view: the idle update that
  // follows notices that the focus is outside, closes the frame and puts the boxes back to the
  // options in force.
  d.WordListView()->setFocus();
  d.MainActionListUpdate();
  EXPECT_FALSE(frame->Expanded());
  EXPECT_FALSE(frame->CheckBox(CZvsoExcludeAbbreviations)->isChecked());
  EXPECT_EQ(Run.Speller->Reloads, 1);  // no check ran
  EXPECT_FALSE(d.Options().Speller.Contains(CZvsoExcludeAbbreviations));
}

TEST_F(ConfirmDialogTest, DefaultsByMouseOrKeyLeavesTheFrameOpenWithTheDefaults) {
  auto& d = Open(wmDiscard);
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse);
    QTest::mouseClick(frame->ExpandButton(), Qt::LeftButton);
    ASSERT_TRUE(frame->Expanded());
    QCheckBox* const abbreviations = frame->CheckBox(CZvsoExcludeAbbreviations);
    // Clicks near the left edge, on the box itself. The widget may be wider than its text, and a
    // click in the empty part to the right would not change it.
    QTest::mouseClick(abbreviations, Qt::LeftButton, {}, QPoint(8, abbreviations->height() / 2));
    ASSERT_TRUE(abbreviations->isChecked());
    if (byMouse) QTest::mouseClick(frame->DefaultsButton(), Qt::LeftButton);
    else QTest::keyClick(&d, Qt::Key_D, Qt::AltModifier);
    (void)QTest::qWaitFor([abbreviations] { return !abbreviations->isChecked(); });  // the button's animated click
    // The idle update closes the frame when the focus has moved to the word list. Here it must
    // find the focus still inside and leave the frame open.
    d.MainActionListUpdate();
    EXPECT_TRUE(frame->Expanded());
    EXPECT_FALSE(abbreviations->isChecked());
    // Once the defaults are ticked the Defaults button is disabled, and a disabled widget cannot
    // hold the focus. The focus therefore goes to the first box, inside the frame.
    EXPECT_TRUE(frame->CheckBox(0)->hasFocus());
    EXPECT_FALSE(frame->DefaultsButton()->isEnabled());
    // Leaves the frame so that it is closed before the second round, where the click on the expand
    // button has to open it again.
    d.WordListView()->setFocus();
    d.MainActionListUpdate();
    ASSERT_FALSE(frame->Expanded());
  }
}

TEST_F(ConfirmDialogTest, TheExclusionsOpenFromTheKeyboardAndTabWalksTheirControls) {
  auto& d = Open(wmDiscard);
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  Keys(d.WordListView(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(frame->Expanded());
  EXPECT_EQ(QApplication::focusWidget(), frame->CheckBox(0));
  // Tab walks the boxes and Apply (Defaults is disabled with the defaults ticked) inside the frame.
  QList<QWidget*> walked;
  for (int i = 0; i < kSpellerOptionCount; ++i) {
    // The key is sent to whichever control has the focus at that moment, as a user's Tab would be;
    // sending it to a fixed widget would not walk the chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  QList<QWidget*> expected;
  for (int i = 1; i < kSpellerOptionCount; ++i) expected << frame->CheckBox(i);
  expected << frame->ApplyButton();
  // Starting from box 0, as many Tabs as there are options visit the remaining boxes and then
  // Apply. Comparing whole lists also shows that no control is skipped or out of order.
  EXPECT_EQ(walked, expected);
  // Space ticks a box, Alt+A applies: the frame closes and the check runs with the new option.
  for (int i = CZvsoExcludeAbbreviations; i < kSpellerOptionCount; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  // The walk back starts on Apply, which comes right after the last box. With N boxes, N - k times
  // Shift+Tab ends on box k, here the one for abbreviations.
  ASSERT_EQ(QApplication::focusWidget(), frame->CheckBox(CZvsoExcludeAbbreviations));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
  (void)QTest::qWaitFor([frame] { return !frame->Expanded(); });
  EXPECT_TRUE(d.Options().Speller.Contains(CZvsoExcludeAbbreviations));
  // The main menu's "Settings › Exclusions..." opens it too.
  d.Action(ActionExclusions)->trigger();
  EXPECT_TRUE(frame->Expanded());
}

// Esc in the open exclusions closes them and leaves the review open, with or without a change in
// the review; Esc outside them is the review's Cancel.
TEST_F(ConfirmDialogTest, EscInTheOpenExclusionsClosesThemAndKeepsTheReview) {
  auto& d = Open(wmDiscard);
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  const TZVSpellerOptions before = d.Options().Speller;
  Keys(d.WordListView(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(frame->Expanded());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // box 1 changed, not applied
  // Makes sure that Space really changed the box; without a pending change the checks after Esc
  // would prove nothing.
  ASSERT_NE(frame->CheckBox(0)->isChecked(), before.Contains(static_cast<TZVSpellerOption>(0)));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(frame->Expanded());
  EXPECT_TRUE(d.isVisible());
  // The result stays 0 while the dialog is open. Esc was used up by the frame and did not reach
  // the review's Cancel.
  EXPECT_EQ(d.result(), 0);
  EXPECT_EQ(frame->CheckBox(0)->isChecked(), before.Contains(static_cast<TZVSpellerOption>(0)));
  EXPECT_EQ(d.Options().Speller, before);
  // With the frame closed and nothing changed, Esc cancels the review at once.
  QTest::keyClick(d.WordListView(), Qt::Key_Escape);
  // The tick that Esc dropped does not count as a change of the review, so no question comes up
  // here; the test would have nobody to answer it.
  EXPECT_FALSE(d.isVisible());
}

TEST_F(ConfirmDialogTest, TheExpandedOptionsFrameIsWholeWhenTheWordAreaIsShort) {
  auto& d = Open(wmDiscard);
  d.resize(900, 700);
  auto* const splitter = d.findChild<QSplitter*>();
  ASSERT_TRUE(splitter);
  // The splitter does not go below a part's minimum height, so asking for 1 gives the smallest
  // word area that the layout allows.
  splitter->setSizes({1, 10000});  // the word area as short as it may be
  QApplication::processEvents();
  TSpellerConfirmOptionsFrame* const frame = d.OptionsFrame();
  QTest::mouseClick(frame->ExpandButton(), Qt::LeftButton);
  ASSERT_TRUE(frame->Expanded());
  // Every box and both buttons can be seen and clicked: nothing of the frame is cut off.
  QList<QWidget*> controls{frame->findChild<QWidget*>(QStringLiteral("ApplyButton"))};
  for (int i = 0; i < 6; ++i) controls << frame->CheckBox(static_cast<TZVSpellerOption>(i));
  for (QWidget* control : controls) {
    ASSERT_TRUE(control);
    // The visible region of a control is cut off by its parents. It equals the control's own
    // rectangle only if no edge is hidden.
    EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect()) << control->objectName().toStdString();
  }
}

TEST_F(ConfirmDialogTest, EnablingRulesFollowTheLists) {
  auto& d = Open(wmDiscard);
  EXPECT_TRUE(Enabled(ActionDiscardSelection));
  EXPECT_TRUE(Enabled(ActionDiscardMenu));
  EXPECT_TRUE(Enabled(ActionDiscardAll));
  EXPECT_FALSE(Enabled(ActionAcceptSelection));
  EXPECT_FALSE(Enabled(ActionAcceptMenu));
  EXPECT_FALSE(Enabled(ActionAcceptAll));
  // The submenus of the lists' context menus: the verb submenu and "Export".
  const auto submenusEnabled = [](QMenu* aMenu) {
    // Gathers the captions of enabled submenus. "Settings" is passed over, because the test is
    // about the submenus that depend on the list's content.
    QStringList on;
    for (QAction* a : aMenu->actions())
      if (a->menu() && a->text() != QStringLiteral("Settings") && a->isEnabled()) on << a->text();
    return on;
  };
  EXPECT_EQ(submenusEnabled(d.LeftListMenu()), (QStringList{QStringLiteral("Discard"), QStringLiteral("Export")}));
  EXPECT_EQ(submenusEnabled(d.RightListMenu()), QStringList());
  d.Action(ActionDiscardAll)->trigger();
  d.MainActionListUpdate();
  EXPECT_EQ(submenusEnabled(d.LeftListMenu()), QStringList());
  EXPECT_EQ(submenusEnabled(d.RightListMenu()), (QStringList{QStringLiteral("Accept"), QStringLiteral("Export")}));
  EXPECT_FALSE(Enabled(ActionDiscardSelection));
  EXPECT_FALSE(Enabled(ActionDiscardAll));
  EXPECT_TRUE(Enabled(ActionAcceptAll));
  EXPECT_TRUE(Enabled(ActionAcceptMenu));
  // Moved words arrive selected, so the selection is removed by hand to separate the two rules:
  // accepting the selection needs selected entries, accepting all needs only entries.
  d.ExcludedListBox()->clearSelection();
  d.MainActionListUpdate();
  EXPECT_FALSE(Enabled(ActionAcceptSelection));
  EXPECT_TRUE(Enabled(ActionAcceptAll));
  // Commands of the table that are always available.
  for (const TReviewAction action : {ActionLayoutSwapWorkingMode, ActionSpellerCheck, ActionHelpHelp, ActionHelpAbout})
    EXPECT_TRUE(Enabled(action)) << TReviewCommands::Spec(action).Name;
  // The context-menu items follow their actions.
  for (QAction* item : d.LeftListMenu()->actions()) {
    // Matched by the end of the caption, since the verb in front depends on the list and the mode.
    // The left list is empty at this point, so the item must be disabled.
    if (item->text().endsWith(QStringLiteral("Selected Words"))) {
      EXPECT_FALSE(item->isEnabled());
    }
  }
}

TEST_F(ConfirmDialogTest, LoneSelectionFollowsTheFocusedWord) {
  auto& d = Open(wmDiscard);
  QItemSelectionModel* const selection = d.WordListView()->selectionModel();
  // NoUpdate moves the focused row to 2 and leaves the selection on row 0. The idle update brings
  // a single selected word along with the focus; a selection of two or more words is left alone,
  // which the test with the scattered selection relies on.
  selection->setCurrentIndex(d.WordListView()->model()->index(2, 0), QItemSelectionModel::NoUpdate);
  d.MainActionListUpdate();
  ASSERT_EQ(selection->selectedRows().size(), 1);
  EXPECT_EQ(selection->selectedRows()[0].row(), 2);
}

TEST_F(ConfirmDialogTest, ColumnsAreRefittedOnlyWhenTheWidthOrADividerChanged) {
  auto& d = Open(wmDiscard);
  QHeaderView* const header = d.WordListView()->header();
  // Lets any refit that is still due after opening happen before the counting starts.
  for (int i = 0; i < 3; ++i) d.MainActionListUpdate();
  int resized = 0;
  QObject::connect(header, &QHeaderView::sectionResized, [&resized] { ++resized; });
  for (int i = 0; i < 5; ++i) d.MainActionListUpdate();
  EXPECT_EQ(resized, 0) << "idle updates refit the columns with nothing changed";

  // A double click on a divider asks for a refit at the next idle update.
  const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
  // The double click may resize a section itself. Counting starts afresh, so that just the refit
  // done by the idle update is seen, and the next update has to be quiet again.
  resized = 0;
  d.MainActionListUpdate();
  EXPECT_GT(resized, 0);
  resized = 0;
  d.MainActionListUpdate();
  EXPECT_EQ(resized, 0);
}

TEST_F(ConfirmDialogTest, FontCommandsStayWithinTheirLimits) {
  auto& d = Open(wmDiscard);
  EXPECT_EQ(d.FontSize(), 10);  // after activation
  EXPECT_EQ(d.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(d.font().pointSize(), 10);
  // Six presses from size 10 go past the upper limit; the surplus ones must change nothing. The
  // eight presses of Ctrl+S below do the same at the lower limit of 8.
  for (int i = 0; i < 6; ++i) Keys(d.WordListView(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(d.FontSize(), 14);
  EXPECT_FALSE(Enabled(ActionLayoutIncFontSize));
  for (int i = 0; i < 8; ++i) Keys(d.WordListView(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(d.FontSize(), 8);
  EXPECT_FALSE(Enabled(ActionLayoutDecFontSize));
  EXPECT_TRUE(Enabled(ActionLayoutIncFontSize));
}

TEST_F(ConfirmDialogTest, EveryFontSizeKeepsTheControlsApartAndVisible) {
  // wmAccept is used because its caption over the right list, "Real &Misspellings", is the one
  // that may not fit.
  auto& d = Open(wmAccept);
  const auto child = [&d](const char* aName) {
    auto* const w = d.findChild<QWidget*>(QLatin1String(aName));
    EXPECT_TRUE(w) << aName;
    return w;
  };
  // A control's rectangle in the dialog's coordinates.
  const auto area = [&d](const QWidget* aWidget) { return QRect(aWidget->mapTo(&d, QPoint()), aWidget->size()); };
  for (const int size : {8, 10, 14}) {
    SCOPED_TRACE(size);
    d.ApplyFontSize(size);
    // The minimum size is read after the font has changed, since it may depend on the font, and it
    // is the tightest case for the layout. Processing the events lets the layout settle before
    // anything is measured.
    d.resize(d.minimumSize());
    QApplication::processEvents();
    const QRect frame = area(d.OptionsFrame());
    const QRect unknownLabel = area(child("UnknownWordsLabel"));
    const QRect rightLabel = area(d.ExcludedLabel());
    const QRect left = area(d.WordListView());
    const QRect right = area(d.ExcludedListBox());
    const QRect discard = area(child("DiscardButton"));
    const QRect discardMenu = area(child("DiscardMenuButton"));
    const QRect accept = area(child("AcceptButton"));
    const QRect wordArea = area(child("WordPanel"));
    // The collapsed frame, then the labels, then the lists, from top to bottom.
    EXPECT_LT(frame.bottom(), unknownLabel.top());
    EXPECT_EQ(rightLabel.top(), unknownLabel.top());
    EXPECT_LT(unknownLabel.bottom(), left.top());
    EXPECT_EQ(right.top(), left.top());
    EXPECT_EQ(left.bottom(), wordArea.bottom());
    EXPECT_EQ(right.bottom(), wordArea.bottom());
    // From left to right: the left list, the move buttons, the right list at the area's edge.
    EXPECT_LT(left.right(), discard.left());
    EXPECT_LT(discard.right(), discardMenu.left());
    EXPECT_LT(discardMenu.right(), right.left());
    EXPECT_EQ(right.right(), wordArea.right());
    EXPECT_EQ(right.width(), 140);
    EXPECT_EQ(rightLabel.left(), right.left());
    EXPECT_EQ(discard.top(), left.top());
    EXPECT_LT(discard.bottom(), accept.top());
    // The right list's caption fits over it, in its short form where the long one would not.
    QLabel probe(QStringLiteral("Real &Misspellings"));
    // The probe measures the long caption in the font that is really in use. If it needs more than
    // the list's 140 pixels, the short form is expected; so the test does not depend on the fonts
    // of one machine.
    probe.setFont(d.ExcludedLabel()->font());
    EXPECT_EQ(d.ExcludedLabel()->text(), probe.sizeHint().width() > right.width()
                                             ? QStringLiteral("&Misspellings")
                                             : QStringLiteral("Real &Misspellings"));

    // The segment area: "&Instance", the field and "of N" in one row above two equal panes.
    const QRect instance = area(child("InstanceLabel"));
    const QRect field = area(child("CurrentSegmentEdit"));
    const QRect of = area(child("SegmentCountLabel"));
    auto* const source = child("SourceSegmentEdit");
    const QRect sourcePane = area(source), targetPane = area(child("TargetSegmentEdit"));
    EXPECT_LT(instance.right(), field.left());
    EXPECT_LT(field.right(), of.left());
    EXPECT_LT(field.bottom(), sourcePane.top());
    EXPECT_LT(sourcePane.bottom(), targetPane.top());
    // An odd number of pixels cannot be shared equally, so a difference of one is accepted.
    EXPECT_LE(std::abs(sourcePane.height() - targetPane.height()), 1);
    EXPECT_GT(sourcePane.height(), 0);
    EXPECT_LT(targetPane.bottom(), area(child("SegmentPanel")).bottom());
    EXPECT_EQ(source->font().pointSize(), size);
  }
}

// Another modal window of ours comes and goes, closed with Esc.
void ShowAndEscapeOwnWindow(QWidget* aOwner) {
  // The window lives on the stack and blocks in exec, so the key that closes it is scheduled
  // beforehand. The timer has the window as its context and is dropped if the window is gone.
  QDialog other(aOwner);
  QTimer::singleShot(0, &other, [&other] {
    (void)QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; });
    QTest::keyClick(&other, Qt::Key_Escape);
  });
  other.exec();
  // The owner is activated again and waited for, because it is its return to the foreground that
  // the calling test is about. The remaining events are delivered before the caller looks at the
  // lists.
  aOwner->activateWindow();
  (void)QTest::qWaitFor([aOwner] { return QApplication::activeWindow() == aOwner; });
  QCoreApplication::processEvents();
}

TEST_F(ConfirmDialogTest, BackFromAnotherOwnWindowTheListKeepsItsSelectionAndFocus) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("vaut"));
  // A size other than the standard one, to show that the return to the dialog sets it back to 10.
  d.ApplyFontSize(13);
  // Two words chosen in the left list: after the other window the next move carries those two.
  ClickRow(1);
  ClickRow(2, Qt::ControlModifier);
  d.MainActionListUpdate();
  const QStringList chosen = {d.UnknownWords().At(1)->Text(), d.UnknownWords().At(2)->Text()};
  ShowAndEscapeOwnWindow(&d);
  EXPECT_EQ(d.FontSize(), 10);
  EXPECT_TRUE(d.WordListView()->hasFocus());
  // The row clicked last is the current one. It must survive along with the selection of two, or
  // the idle update could shrink or shift what the next move carries.
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 2);
  Keys(d.WordListView(), Qt::Key_Right, Qt::ControlModifier);
  QStringList moved = d.RightListTexts();
  // vaut was on the right before the move and is taken out first. The rest is compared as sets,
  // because the right list sorts the words in its own order.
  moved.removeOne(QStringLiteral("vaut"));
  EXPECT_EQ(QSet<QString>(moved.begin(), moved.end()), QSet<QString>(chosen.begin(), chosen.end()));

  // The right list, worked in last, gets the focus back with its own selection.
  d.ExcludedListBox()->setFocus();
  ClickRightEntry(1);
  ShowAndEscapeOwnWindow(&d);
  EXPECT_TRUE(d.ExcludedListBox()->hasFocus());
  ASSERT_EQ(d.ExcludedListBox()->selectedItems().size(), 1);
  EXPECT_EQ(d.ExcludedListBox()->row(d.ExcludedListBox()->selectedItems()[0]), 1);

  // A list without a focused word gets its first one.
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  d.WordListView()->setFocus();
  // clear() removes the current index as well as the selection, so the list has no focused word
  // when the window comes back.
  d.WordListView()->selectionModel()->clear();
  ShowAndEscapeOwnWindow(&d);
  EXPECT_EQ(d.WordListView()->currentIndex().row(), 0);
}

TEST_F(ConfirmDialogTest, HelpOpensThePageBesideThePlugin) {
  // Gives the desktop an application for the page for the length of this test. Help looks for one
  // first: the test with an empty name shows that it otherwise reports a message and opens
  // nothing.
  const testenv::ScopedDesktopDefault browser("a-browser.desktop");
  auto& d = Open(wmDiscard);
  TUrlCatcher catcher;
  // From here on file URLs opened through QDesktopServices go to the catcher and no browser
  // starts. The setting holds for the whole process, so it is undone right after the key press and
  // before the catcher goes out of scope.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  Keys(d.WordListView(), Qt::Key_F1);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.Urls.size(), 1);
  EXPECT_EQ(catcher.Urls[0].toLocalFile(), platform::ModuleDir() + QStringLiteral("ZorvikSpellerOLH.html"));
  EXPECT_TRUE(Messages.isEmpty());
}

#ifndef _WIN32  // Windows' opener reports its own failure; the free desktops' opener fails unseen
TEST_F(ConfirmDialogTest, HelpWithNoApplicationForThePageSaysSo) {
  const testenv::ScopedDesktopDefault none("");
  auto& d = Open(wmDiscard);
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  Keys(d.WordListView(), Qt::Key_F1);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // Nothing may be handed to the desktop in this case; the user gets the message instead, with the
  // full path of the page in it.
  EXPECT_TRUE(catcher.Urls.isEmpty());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], platform::MessageCaption() + QStringLiteral(": The help page \"") + platform::ModuleDir() +
                             QStringLiteral("ZorvikSpellerOLH.html\" could not be opened: no application is set up "
                                            "to show it."));
  EXPECT_TRUE(d.isVisible());
}
#endif

TEST_F(ConfirmDialogTest, EnterOnTheFocusedHelpButtonOpensHelpAndKeepsTheReview) {
  const testenv::ScopedDesktopDefault browser("a-browser.desktop");
  auto& d = Open(wmDiscard);
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  auto* const help = d.findChild<QPushButton*>(QStringLiteral("HelpButton"));
  ASSERT_NE(help, nullptr);
  // The button gets the focus as it would with Tab. Enter then has to work this button and not OK,
  // so the review is still open with result 0.
  help->setFocus(Qt::TabFocusReason);
  QTest::keyClick(help, Qt::Key_Return);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(catcher.Urls.size(), 1);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.result(), 0);
}

TEST_F(ConfirmDialogTest, MoveKeysWorkInEitherListAndNowhereElse) {
  auto& d = Open(wmDiscard);
  // With the OK button focused the list keys do nothing.
  d.findChild<QPushButton*>(QStringLiteral("OkButton"))->setFocus();
  // The key is sent to the button that has the focus. The first row is selected on the left, so if
  // the shortcut worked for the whole window, fout would move.
  Keys(d.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  // Ctrl+Right in the right list moves the left list's selection; Ctrl+Left in the left list
  // moves the right list's selection back.
  d.ExcludedListBox()->setFocus();
  Keys(d.ExcludedListBox(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("fout")});
  d.WordListView()->setFocus();
  // Selects the entry directly, because the focus is in the left list and must stay there for the
  // key that follows.
  d.ExcludedListBox()->item(0)->setSelected(true);
  Keys(d.WordListView(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
  d.ExcludedListBox()->setFocus();
  Keys(d.ExcludedListBox(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.UnknownWords().Count(), 0);
  Keys(d.ExcludedListBox(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.ExcludedListBox()->count(), 0);
}

TEST_F(ConfirmDialogTest, ExportKeysExportTheFocusedList) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("vaut"));
  // The office applications are stood in for; the clipboard is the test's own (offscreen).
  auto office = std::make_unique<officetest::TRecordingOffice>();
  // The dialog takes over the object in the next line, but the object itself stays where it is.
  // The reference can be read as long as the dialog keeps it.
  const officetest::TRecordingOffice& opened = *office;
  d.SetOfficeExport(std::move(office));
  d.MainActionListUpdate();
  QClipboard* const clipboard = QApplication::clipboard();
  Keys(d.WordListView(), Qt::Key_C, Qt::ControlModifier);
  // The copy holds one word per line, without counts, and each line ends with a carriage return
  // and line feed, the last one too.
  EXPECT_EQ(clipboard->text(), LeftTexts(d).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  for (const Qt::Key key : {Qt::Key_W, Qt::Key_E}) Keys(d.WordListView(), key, Qt::ControlModifier);
  d.ExcludedListBox()->setFocus();
  Keys(d.ExcludedListBox(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("vaut\r\n"));
  for (const Qt::Key key : {Qt::Key_W, Qt::Key_E}) Keys(d.ExcludedListBox(), key, Qt::ControlModifier);
  // The clipboard now holds what the export to Word and Excel left there: the word, a tab and its
  // number of instances, unlike the bare words of Ctrl+C.
  EXPECT_EQ(clipboard->text(), QStringLiteral("vaut\t1\r\n"));
  // Elsewhere Ctrl+C exports nothing.
  clipboard->setText(QStringLiteral("kept"));
  d.findChild<QPushButton*>(QStringLiteral("OkButton"))->setFocus();
  Keys(d.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
  // Four calls, two for each list, each with the title of the list that had the focus. Ctrl+C does
  // not go through the office object.
  EXPECT_EQ(opened.Calls, (QStringList{QStringLiteral("Word:Unknown words"), QStringLiteral("Excel:Unknown words"),
                                       QStringLiteral("Word:False alarms"), QStringLiteral("Excel:False alarms")}));
}

TEST(ReviewCommandsTest, ACommandWithoutWorkStaysDisabledAndUntouched) {
  QWidget owner;
  TReviewCommands commands(&owner);
  int changes = 0;
  for (QAction* action : owner.findChildren<QAction*>())
    QObject::connect(action, &QAction::changed, [&changes] { ++changes; });
  // A state in which nothing stands in the way of any command: a font size between the limits and
  // words and selections on both sides. What still disables the commands is that no work was
  // attached to them.
  TReviewState anything;
  anything.FontSize = 10;
  anything.LeftHasSelection = anything.LeftHasWords = anything.UnknownWords = true;
  anything.RightHasSelection = anything.RightHasEntries = true;
  commands.Update(anything);
  for (int a = 0; a < kReviewActionCount; ++a)
    EXPECT_FALSE(commands.Action(static_cast<TReviewAction>(a))->isEnabled())
        << TReviewCommands::Spec(static_cast<TReviewAction>(a)).Name;
  // Checks more than the final state: a command that was switched on and off again would also end
  // up disabled, but it would have sent change signals.
  EXPECT_EQ(changes, 0);
}

TEST_F(ConfirmDialogTest, IdleUpdatesChangeACommandOnlyWhenItsStateChanges) {
  auto& d = Open(wmDiscard);
  // Twenty idle updates with nothing changing change no command and no menu item.
  int changes = 0;
  // findChildren goes through the whole dialog, so the items of the menus are counted along with
  // the commands.
  for (QAction* action : d.findChildren<QAction*>())
    QObject::connect(action, &QAction::changed, [&changes] { ++changes; });
  for (int i = 0; i < 20; ++i) d.MainActionListUpdate();
  EXPECT_EQ(changes, 0);
  // A real change changes the commands that depend on it, once.
  d.Action(ActionDiscardAll)->trigger();
  // Reset after the trigger, so that signals sent during the move itself are left out and just
  // those from idle updates count.
  changes = 0;
  for (int i = 0; i < 20; ++i) d.MainActionListUpdate();
  EXPECT_GT(changes, 0);
  const int afterOneChange = changes;
  for (int i = 0; i < 20; ++i) d.MainActionListUpdate();
  // The first updates after the move settle the states. Another twenty must add nothing, which
  // would fail if a command were switched back and forth at each update.
  EXPECT_EQ(changes, afterOneChange);
  EXPECT_FALSE(Enabled(ActionDiscardUpper));
  EXPECT_TRUE(Enabled(ActionAcceptCopy));
}

// A menu as text: "-" for a separator, "Title[...]" for a submenu, hidden entries left out.
QString MenuText(const QList<QAction*>& aActions) {
  QStringList items;
  for (const QAction* a : aActions) {
    // isVisible is the action's own setting and does not depend on the menu being open, so menus
    // can be compared without showing them. A hidden submenu is left out with its content.
    if (!a->isVisible()) continue;
    if (a->isSeparator()) items << QStringLiteral("-");
    else if (a->menu()) items << a->text() + QLatin1Char('[') + MenuText(a->menu()->actions()) + QLatin1Char(']');
    else items << a->text();
  }
  return items.join(QLatin1Char('|'));
}

// The items of a menu that show their keys, as "caption=keys".
QStringList ShownKeys(const QMenu* aMenu) {
  QStringList items;
  for (const QAction* a : aMenu->actions()) {
    // Items of a submenu are inserted where the submenu stands, so the result follows the order in
    // which a user reads the menus.
    if (a->menu()) items << ShownKeys(a->menu());
    if (!a->shortcut().isEmpty() && a->isVisible())
      items << a->text() + u'=' + a->shortcut().toString(QKeySequence::PortableText);
  }
  return items;
}

TEST_F(ConfirmDialogTest, MenusAreReachedFromTheKeyboardAndShowTheListsKeys) {
  auto& d = Open(wmDiscard);
  d.DiscardWord(QStringLiteral("vaut"));
  d.WordListView()->setFocus();
  // F10 opens the main menu's first menu, Alt+S the Settings menu.
  Keys(d.WordListView(), Qt::Key_F10);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title(), QStringLiteral("Adde&ndums"));
  // An open popup takes the keyboard, so it is closed before the next key is sent to the dialog.
  popup->close();
  QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier);
  popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title(), QStringLiteral("&Settings"));
  popup->close();

  // Shift+F10 opens the focused list's menu, which shows the keys that work in that list.
  struct Case {
    QWidget* List;
    QStringList Keys;
  };
  const Case cases[] = {
      {d.WordListView(),
       {"Discard Selected Words=Ctrl+Right", "Discard All Words=Ctrl+Shift+Right", "Previous Instance=Ctrl+Down",
        "Next Instance=Ctrl+Up", "Open in MS Word=Ctrl+W", "Open in MS Excel=Ctrl+E", "Copy to Clipboard=Ctrl+C",
        "Enlarge Font=Ctrl+B", "Reduce Font=Ctrl+S", "Change Working Mode=Ctrl+M"}},
      {d.ExcludedListBox(),
       {"Accept Selected Words=Ctrl+Left", "Accept All Words=Ctrl+Shift+Left", "Previous Instance=Ctrl+Down",
        "Next Instance=Ctrl+Up", "Open in MS Word=Ctrl+W", "Open in MS Excel=Ctrl+E", "Copy to Clipboard=Ctrl+C",
        "Enlarge Font=Ctrl+B", "Reduce Font=Ctrl+S", "Change Working Mode=Ctrl+M"}},
  };
  for (const Case& c : cases) {
    c.List->setFocus();
    Keys(c.List, Qt::Key_F10, Qt::ShiftModifier);
    popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    // Both lists react to the same keys, so it is checked that the menu belongs to the list with
    // the focus. The shown keys then differ just in the two move commands, Ctrl+Right or
    // Ctrl+Left.
    EXPECT_EQ(popup, c.List == d.WordListView() ? d.LeftListMenu() : d.RightListMenu());
    EXPECT_EQ(ShownKeys(popup), c.Keys);
    popup->close();
  }
}

TEST_F(ConfirmDialogTest, MainMenuBackgroundMenuAndListMenusFollowTheMode) {
  auto& d = Open(wmDiscard);
  auto* const menuBar = d.findChild<QMenuBar*>();
  ASSERT_TRUE(menuBar);
  EXPECT_EQ(MenuText(menuBar->actions()),
            QStringLiteral(
                "Adde&ndums[Manage Addendums...]|&Settings[Exclusions...|Change Working Mode|Set Addendum Folder...]|"
                "&Help[Help|About...]"));
  EXPECT_EQ(MenuText(d.BackgroundMenu()->actions()),
            QStringLiteral("Previous Instance|Next Instance|-|Enlarge Font|Reduce Font|-|Change Working Mode"));
  // Both list menus end in the same way in both modes, so this part is written once. Only the move
  // commands in front of it depend on the list and the mode.
  const QString tail = QStringLiteral(
      "-|Previous Instance|Next Instance|-|Export[Open in MS Word|Open in MS Excel|-|Copy to Clipboard]|"
      "Settings[Enlarge Font|Reduce Font|-|Change Working Mode|-|Set Addendum Folder...]|-|Manage Addendums...");
  const QString verbItems = QStringLiteral("[UPPERCASE Words|UPPERCASE Words also in Source|Abbreviations]|");
  EXPECT_EQ(MenuText(d.LeftListMenu()->actions()),
            QStringLiteral("Discard Selected Words|Discard All Words|Discard") + verbItems + tail);
  EXPECT_EQ(MenuText(d.RightListMenu()->actions()),
            QStringLiteral("Accept Selected Words|Accept All Words|Accept") + verbItems + tail);
  d.SetWorkingMode(wmAccept);
  d.MainActionListUpdate();
  // The left menu loses its verb submenu in wmAccept, while the right menu keeps it under the new
  // verb: confirming words by group is not offered, but taking such words back is.
  EXPECT_EQ(MenuText(d.LeftListMenu()->actions()), QStringLiteral("Confirm Selected Words|Confirm All Words|") + tail);
  EXPECT_EQ(MenuText(d.RightListMenu()->actions()),
            QStringLiteral("Unconfirm Selected Words|Unconfirm All Words|Unconfirm") + verbItems + tail);
}

// ---- Execute -------------------------------------------------------------------------------------------

TEST_F(ConfirmDialogTest, ExecuteWithEnterIsOk) {
  Run.Options.WorkingMode = wmDiscard;
  bool progressGoneWhileShown = false;
  const auto progressWindow = std::make_unique<TProgressDialog>();  // the run's
  WhenReviewShows([&](TSpellerConfirmDialog& d) {
    // Looked at from inside the review, since the run's progress window must be gone by the time
    // the user sees the dialog and not just when Execute returns.
    progressGoneWhileShown = ProgressDialog == nullptr;
    (void)QTest::qWaitForWindowActive(&d);
    d.DiscardWord(QStringLiteral("vaut"));
    platform::SetMessageHandler([](const QString&, const QString&, platform::MessageKind) {});
    QTest::keyClick(d.WordListView(), Qt::Key_M, Qt::ControlModifier);  // now wmAccept
    QTest::keyClick(d.WordListView(), Qt::Key_Return);
  });
  const int result =
      TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(progressGoneWhileShown);
  EXPECT_EQ(ProgressDialog, nullptr);
  // OK writes the mode back to the caller's options. In the new mode the right list is what gets
  // confirmed: vaut was discarded before the switch and went to the left, so fout, huis and NAVO
  // are reported.
  EXPECT_EQ(Run.Options.WorkingMode, wmAccept);
  // The same words are reported as before the mode change.
  EXPECT_EQ(TextsOf(Run.Confirmed),
            (QStringList{QStringLiteral("fout"), QStringLiteral("huis"), QStringLiteral("NAVO")}));
}

TEST_F(ConfirmDialogTest, ExecuteWithEscapeIsCancelAndChangesNothing) {
  Run.Options.WorkingMode = wmDiscard;
  Run.Discarded.Add(QStringLiteral("fout"), nullptr);
  WhenReviewShows([](TSpellerConfirmDialog& d) {
    (void)QTest::qWaitForWindowActive(&d);
    // The mode is changed by a direct call and not with Ctrl+M. No question is answered in this
    // test, so Esc has to end the review at once.
    d.SetWorkingMode(wmAccept);
    QTest::keyClick(d.WordListView(), Qt::Key_Escape);
  });
  EXPECT_EQ(
      TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller), 2);
  // Nothing reaches the caller on Cancel: the mode is the one from before, no word is confirmed,
  // and the remembered false alarm is still there.
  EXPECT_EQ(Run.Options.WorkingMode, wmDiscard);
  EXPECT_EQ(Run.Confirmed.Count(), 0);
  EXPECT_EQ(TextsOf(Run.Discarded), QStringList{QStringLiteral("fout")});
}

TEST_F(ConfirmDialogTest, CancellingAChangedReviewAsksOnceAndNoKeepsItOpen) {
  // Each way of cancelling, after a change made with the keyboard: the question comes with No as
  // its default (Enter keeps the review), and Yes throws the review away.
  enum TCancel { ByEscape, ByButton, ByClose };
  enum TChange { ByMove, ByModeSwitch };
  for (const auto& [cancel, change] : {std::pair{ByEscape, ByMove}, std::pair{ByButton, ByMove},
                                       std::pair{ByClose, ByMove}, std::pair{ByEscape, ByModeSwitch}}) {
    // The trace number has the way of cancelling in the tens and the change in the units: 20 is
    // closing the window after a move, 1 is Esc after a mode switch.
    SCOPED_TRACE(cancel * 10 + change);
    TRun run{kTargets, kUnknown};
    QStringList questions;
    bool openAfterNo = false;
    WhenReviewShows([&](TSpellerConfirmDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      // The switch with Ctrl+M reports the new mode through the message handler; here that text is
      // swallowed so that it is not mixed up with the question, which is a real QMessageBox.
      platform::SetMessageHandler([](const QString&, const QString&, platform::MessageKind) {});
      QTest::keyClick(d.WordListView(), change == ByMove ? Qt::Key_Right : Qt::Key_M, Qt::ControlModifier);
      const auto doCancel = [&d, cancel] {
        if (cancel == ByEscape) QTest::keyClick(d.WordListView(), Qt::Key_Escape);
        if (cancel == ByButton)
          QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        if (cancel == ByClose) d.close();
      };
      // Set up before doCancel, because the cancel brings up the modal question and does not come
      // back until it is answered. The helper polls until the box is active and then runs the
      // step.
      WhenShown<QMessageBox>(
          [&, doCancel](QMessageBox& box) {
            questions << box.windowTitle() + QStringLiteral(": ") + box.text();
            QTest::keyClick(&box, Qt::Key_Return);  // No
            // The second attempt waits for the event loop. Started right here, it would run while
            // the first question is still on its way out. doCancel is copied, as this lambda may
            // run after the function that made it has returned.
            QTimer::singleShot(0, &d, [&, doCancel] {
              openAfterNo = d.isVisible();
              // The answer to the second question is again arranged before the cancel that brings
              // it up; this time Yes ends the review and lets Execute return.
              WhenShown<QMessageBox>(
                  [&](QMessageBox& again) {
                    questions << again.text();
                    QTest::mouseClick(again.button(QMessageBox::Yes), Qt::LeftButton);
                  },
                  &d);
              doCancel();
            });
          },
          &d);
      doCancel();
    });
    EXPECT_EQ(
        TSpellerConfirmDialog::Execute(nullptr, run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller),
        2);
    EXPECT_TRUE(openAfterNo);
    // Two entries for two attempts to cancel: the question is asked once for each. The title is
    // checked with the first one.
    EXPECT_EQ(questions, (QStringList{QStringLiteral("Velto Zorvik SpellChecker: Discard the changes of this review?"),
                                      QStringLiteral("Discard the changes of this review?")}));
    EXPECT_EQ(run.Confirmed.Count(), 0);
  }
}

TEST_F(ConfirmDialogTest, ExecuteCancelButtonAndWindowClose) {
  // Nothing was changed in these reviews, so both ways end them without a question. The result is
  // the same 2 as for Esc.
  for (int variant = 0; variant < 2; ++variant) {
    WhenReviewShows([variant](TSpellerConfirmDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      if (variant == 0) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
      } else {
        d.close();
      }
    });
    EXPECT_EQ(
        TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller),
        2)
        << variant;
  }
}

TEST_F(ConfirmDialogTest, ExecuteWithoutUsableSpellerShowsNothing) {
  const auto progressWindow = std::make_unique<TProgressDialog>();  // the run's
  Run.Speller->IsEnabled = false;
  bool shown = false;
  QTimer probe;
  // The timer looks for a modal window each time an event loop runs and remembers a hit, so a
  // window that came and went during Execute would be noticed too.
  QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
  probe.start(0);
  EXPECT_EQ(
      TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller), 2);
  // A missing speller is treated like a disabled one: the result is Cancel, with no window shown.
  EXPECT_EQ(TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, nullptr),
            2);
  EXPECT_FALSE(shown);
  // The progress window is also taken down on the way out without a review; otherwise it would
  // remain in front of the user.
  EXPECT_EQ(ProgressDialog, nullptr);
}

TEST_F(ConfirmDialogTest, CancelInTheProgressWindowStopsTheFirstCheck) {
  const auto progress = std::make_unique<TProgressDialog>();  // the run's
  progress->SetUserCancel(true);
  EXPECT_EQ(
      TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, Run.Speller), 2);
  EXPECT_EQ(ProgressDialog, nullptr);
  // Cancel was pressed before the check began, so not even the special words are reloaded. In the
  // test with a cancel during the check that has already happened once.
  EXPECT_EQ(Run.Speller->Reloads, 0);
}

// Presses Cancel in the progress window while segment aAt is checked.
class TCancellingSpeller : public TFakeSpeller {
public:
  TCancellingSpeller(QStringList aUnknown, int aAt) : TFakeSpeller(std::move(aUnknown)), At(aAt) {}
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc) override {
    // Segments are numbered from 0, and Calls is compared before it is raised. The progress window
    // may be gone, hence the test for null. The segment itself is still checked in full, as a
    // user's click would not interrupt it.
    if (Calls++ == At && ProgressDialog) ProgressDialog->SetUserCancel(true);
    return TFakeSpeller::Check(aSegment, aOptions, aTotalWords, aProc);
  }
  int At;
  int Calls = 0;
};

TEST_F(ConfirmDialogTest, CancelDuringTheFirstCheckStopsAfterThatSegment) {
  const auto progressWindow = std::make_unique<TProgressDialog>();  // the run's
  auto speller = std::make_shared<TCancellingSpeller>(kUnknown, 1);
  bool shown = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
  probe.start(0);
  EXPECT_EQ(TSpellerConfirmDialog::Execute(nullptr, Run.Options, Run.Segments, Run.Confirmed, Run.Discarded, speller),
            2);
  // The run has three segments. Cancel comes during the second (index 1), that one is finished,
  // and the third is not started.
  EXPECT_EQ(speller->Calls, 2);
  EXPECT_EQ(speller->Reloads, 1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(ProgressDialog, nullptr);
  EXPECT_EQ(Run.Confirmed.Count(), 0);
}

TEST_F(ConfirmDialogTest, RunWithoutUnknownWordsOpensEmptyAndReportsNothing) {
  TRun run({QStringLiteral("alles goed")}, {});
  run.Options.WorkingMode = wmDiscard;
  WhenReviewShows([](TSpellerConfirmDialog& d) {
    EXPECT_EQ(d.UnknownWords().Count(), 0);
    EXPECT_EQ(d.ExcludedListBox()->count(), 0);
    // Ends the review as OK. With no words in either list the confirmed list stays empty, yet the
    // result is 1 and not 2: an empty review is not a cancelled one.
    d.done(1);
  });
  EXPECT_EQ(
      TSpellerConfirmDialog::Execute(nullptr, run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller), 1);
  EXPECT_EQ(run.Confirmed.Count(), 0);
}

// ---- The review without a window ---------------------------------------------------------------------------

TEST(ConfirmWithoutWindowTest, ReportsEverythingButRememberedFalseAlarms) {
  for (const TWorkingMode savedMode : {wmDiscard, wmAccept}) {
    TRun run(kTargets, kUnknown);
    run.Options.WorkingMode = savedMode;
    // The list that plays a part depends on the saved mode. In wmDiscard vaut is remembered as a
    // false alarm and is left out of the report; in wmAccept it is remembered as confirmed, which
    // holds nothing back, so all four words are reported.
    TUnknownWordList& remembered = savedMode == wmDiscard ? run.Discarded : run.Confirmed;
    remembered.Add(QStringLiteral("vaut"), nullptr);
    TProgressWindowReport progress;
    EXPECT_EQ(ReviewWithoutWindow(run.Options, run.Segments, run.Confirmed, run.Discarded, run.Speller.get(), progress),
              mrOk);
    QStringList expected{QStringLiteral("fout"), QStringLiteral("huis"), QStringLiteral("NAVO")};
    if (savedMode == wmAccept) expected << QStringLiteral("vaut");
    EXPECT_EQ(TextsOf(run.Confirmed), expected) << int(savedMode);
    // The review without a window does not touch the saved mode, so the next review with a window
    // starts in the mode the user chose.
    EXPECT_EQ(run.Options.WorkingMode, savedMode);
  }
}

}  // namespace

#include "ConfirmDialogTest.moc"
