// The review dialog's word list and instance preview driven offscreen with real input: the
// suggestion tip over the marked word, type-ahead in both sort orders, column clicks that keep
// the selection, the instance spinner across words and at its ends, and the marks in the target.

#include "ConfirmDialogSupport.h"

#include "platform/Platform.h"
#include "ui/review/UUnknownWordsModel.h"
#include "ui/review/UWordListView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <algorithm>
#include <gtest/gtest.h>

using namespace reviewtest;

namespace {

// Suggests two forms of every word, one of them with a space.
class TSuggestingFakeSpeller : public TFakeSpeller {
public:
  using TFakeSpeller::TFakeSpeller;
  int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) override {
    ++Suggested;
    aSuggestions = {aWord + QStringLiteral("en"), QStringLiteral("een ") + aWord};
    return 2;
  }
  int Suggested = 0;
};

class WordListViewTest : public ::testing::Test {
protected:
  void TearDown() override {
    Dialog.reset();
    platform::SetTickSourceForTesting({});
  }

  TSpellerConfirmDialog& Open(const QStringList& aTargets, const QStringList& aUnknown,
                              TWorkingMode aMode = wmDiscard) {
    Run = std::make_unique<TRun>(aTargets, aUnknown);
    Run->Speller = std::make_shared<TSuggestingFakeSpeller>(aUnknown);
    Dialog = OpenReview(*Run, aMode);
    return *Dialog;
  }

  TWordListView& View() const { return *Dialog->WordListView(); }
  QSpinBox& Spinner() const { return *Dialog->findChild<QSpinBox*>(QStringLiteral("CurrentSegmentEdit")); }
  QString CountLabel() const { return Dialog->findChild<QLabel*>(QStringLiteral("SegmentCountLabel"))->text(); }
  QTextEdit& Pane(int aIndex) const {
    return *Spinner().parentWidget()->findChildren<QTextEdit*>(Qt::FindDirectChildrenOnly).at(aIndex);
  }

  int RowOf(const QString& aText) const { return Dialog->UnknownWords().IndexOfText(aText); }
  void ClickRow(int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    const QRect r = View().visualRect(View().model()->index(aRow, 0));
    QTest::mouseClick(View().viewport(), Qt::LeftButton, aModifiers, r.center());
    Dialog->MainActionListUpdate();
  }
  void ClickHeader(int aColumn) {
    QHeaderView* const header = View().header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(aColumn) + 10, header->height() / 2));
  }
  void Keys(QWidget* aTarget, Qt::Key aKey, Qt::KeyboardModifiers aModifiers = {}) {
    QTest::keyClick(aTarget, aKey, aModifiers);
    Dialog->MainActionListUpdate();
  }
  // Each typed text starts a new search.
  void Type(const QString& aText) {
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(&View(), aText);
    Dialog->MainActionListUpdate();
  }
  QString FocusedText() const {
    const TUnknownWord* word = View().WordAt(View().currentIndex().row());
    return word ? word->Text() : QString();
  }
  QStringList SelectedTexts() const {
    QStringList texts;
    for (const QModelIndex& index : View().selectionModel()->selectedRows())
      texts << View().WordAt(index.row())->Text();
    texts.sort();
    return texts;
  }
  // Paints the list now, as the screen would, so that the marked words' areas are known.
  void Paint() { View().viewport()->grab(); }
  QString TipAt(QPoint aPoint) {
    QTest::mouseMove(View().viewport(), aPoint);
    QHelpEvent help(QEvent::ToolTip, aPoint, View().viewport()->mapToGlobal(aPoint));
    QApplication::sendEvent(View().viewport(), &help);
    // A tip that goes fades out after a while: only a tip in its text-ready state counts.
    return View().Tip().Status() == 3 && QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  std::unique_ptr<TRun> Run;
  std::unique_ptr<TSpellerConfirmDialog> Dialog;
};

TEST_F(WordListViewTest, TipOverTheMarkedWordListsSuggestionsWithoutSpaces) {
  Open(kTargets, kUnknown);
  std::uint32_t now = 1000;
  platform::SetTickSourceForTesting([&now] { return now; });
  Paint();
  const THotRect& hot = View().HotRects().Slot(RowOf(QStringLiteral("huis")));
  ASSERT_EQ(hot.Index, RowOf(QStringLiteral("huis")));
  // The word is marked capitalised in its first instance ("... Huis"), inside the Sample column.
  EXPECT_GE(hot.Rect.left(), View().header()->sectionViewportPosition(2));

  const QString tip = TipAt(hot.Rect.center());
  EXPECT_TRUE(tip.contains(QStringLiteral("Suggestions for &quot;huis&quot;:<br>huisen"))) << tip.toStdString();
  EXPECT_FALSE(tip.contains(QStringLiteral("een huis")));
  // Off the mark (the Word column of the same row): no tip.
  const QRect wordCell = View().visualRect(View().model()->index(RowOf(QStringLiteral("huis")), 0));
  EXPECT_EQ(TipAt(wordCell.center()), QString());
  // Back on it: the suggestions come from the cache.
  now += 5000;
  EXPECT_FALSE(TipAt(hot.Rect.center() + QPoint(1, 0)).isEmpty());
  EXPECT_EQ(static_cast<TSuggestingFakeSpeller&>(*Run->Speller).Suggested, 1);
}

TEST_F(WordListViewTest, ATipFollowsThePointerOntoAnotherMarkedWord) {
  Open(kTargets, kUnknown);
  std::uint32_t now = 1000;
  platform::SetTickSourceForTesting([&now] { return now; });
  Paint();
  const QPoint huis = View().HotRects().Slot(RowOf(QStringLiteral("huis"))).Rect.center();
  const QPoint fout = View().HotRects().Slot(RowOf(QStringLiteral("fout"))).Rect.center();
  ASSERT_TRUE(TipAt(huis).contains(QStringLiteral("&quot;huis&quot;")));
  // The pointer crosses over the shown tip onto fout: the list sees no move, only the next tip
  // request, at the pointer's new place.
  now += 100;
  QHelpEvent help(QEvent::ToolTip, fout, View().viewport()->mapToGlobal(fout));
  QApplication::sendEvent(View().viewport(), &help);
  EXPECT_EQ(View().Tip().Status(), 3);
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&quot;fout&quot;"))) << QToolTip::text().toStdString();
}

TEST_F(WordListViewTest, TypeAheadByCountOrByWordFromTheTop) {
  // A short pause between the typed texts is enough to start each search anew.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(40);
  struct TRestore {
    int Interval;
    ~TRestore() { QApplication::setKeyboardInputInterval(Interval); }
  } restore{interval};
  // wmAccept: ascending by count, so the only word with 3 instances is the last row.
  Open(kTargets, kUnknown, wmAccept);
  ASSERT_EQ(RowOf(QStringLiteral("fout")), 3);
  ClickRow(0);
  Type(QStringLiteral("3"));
  EXPECT_EQ(FocusedText(), QStringLiteral("fout"));
  EXPECT_EQ(SelectedTexts(), QStringList{QStringLiteral("fout")});
  Type(QStringLiteral("1"));  // from the top, not from the focused row
  EXPECT_EQ(View().currentIndex().row(), 0);
  Type(QStringLiteral("h"));  // a letter is no count: nothing changes
  EXPECT_EQ(View().currentIndex().row(), 0);

  ClickHeader(0);  // by word: a prefix in any ASCII case
  Type(QStringLiteral("Na"));
  EXPECT_EQ(FocusedText(), QStringLiteral("NAVO"));
  Type(QStringLiteral("HU"));
  EXPECT_EQ(FocusedText(), QStringLiteral("huis"));
  Type(QStringLiteral("x"));
  EXPECT_EQ(FocusedText(), QStringLiteral("huis"));
}

TEST_F(WordListViewTest, ShiftArrowAfterTypeAheadExtendsFromTheFoundWord) {
  Open(kTargets, kUnknown, wmAccept);
  ASSERT_EQ(RowOf(QStringLiteral("fout")), 3);
  ClickRow(0);
  Type(QStringLiteral("3"));
  ASSERT_EQ(FocusedText(), QStringLiteral("fout"));
  // The found word is where a Shift selection starts, not the row clicked before typing.
  Keys(&View(), Qt::Key_Up, Qt::ShiftModifier);
  const QStringList expected{View().WordAt(2)->Text(), QStringLiteral("fout")};
  QStringList sorted = expected;
  sorted.sort();
  EXPECT_EQ(SelectedTexts(), sorted);
}

TEST_F(WordListViewTest, ColumnClicksToggleTheOrderAndKeepSelectionAndFocus) {
  auto& d = Open(kTargets, kUnknown);
  ClickRow(RowOf(QStringLiteral("huis")));
  ClickRow(RowOf(QStringLiteral("vaut")), Qt::ControlModifier);
  const QStringList selected = {QStringLiteral("huis"), QStringLiteral("vaut")};
  struct Step {
    int column;
    TSpellerConfirmDialog::TSortKey key;
    bool desc;
    QStringList order;
  };
  const QStringList byWord = {QStringLiteral("fout"), QStringLiteral("huis"), QStringLiteral("NAVO"),
                              QStringLiteral("vaut")};
  QStringList byWordDesc = byWord;
  std::reverse(byWordDesc.begin(), byWordDesc.end());
  for (const Step& step : {
           Step{0, TSpellerConfirmDialog::LsWord, false, byWord},
           Step{0, TSpellerConfirmDialog::LsWord, true, byWordDesc},
           Step{2, TSpellerConfirmDialog::LsWord, true, byWordDesc},  // Sample: the same key again
           Step{1, TSpellerConfirmDialog::LsCount, false, {}},
           Step{1, TSpellerConfirmDialog::LsCount, true, {}},
       }) {
    SCOPED_TRACE(step.column);
    ClickHeader(step.column);
    d.MainActionListUpdate();
    EXPECT_EQ(d.SortCol(), step.key);
    EXPECT_EQ(d.SortDesc(), step.desc);
    if (!step.order.isEmpty()) {
      EXPECT_EQ(LeftTexts(d), step.order);
    }
    if (step.key == TSpellerConfirmDialog::LsCount) {
      std::vector<size_t> counts;
      for (int i = 0; i < d.UnknownWords().Count(); ++i) counts.push_back(d.UnknownWords().At(i)->Data().size());
      EXPECT_TRUE(step.desc ? std::is_sorted(counts.rbegin(), counts.rend())
                            : std::is_sorted(counts.begin(), counts.end()));
    }
    EXPECT_EQ(SelectedTexts(), selected);
    EXPECT_EQ(FocusedText(), QStringLiteral("vaut"));
    EXPECT_EQ(View().SortKey(), step.key);
  }
}

TEST_F(WordListViewTest, TheInstancesColumnMakesRoomForItsTitleInALargerFont) {
  auto& d = Open(kTargets, kUnknown);
  QHeaderView* const header = View().header();
  const auto width = [header] { return header->sectionSize(TUnknownWordsModel::ColInstances); };
  // What the title needs, measured as the header measures its own sections.
  const auto needed = [header] {
    QApplication::processEvents();
    return header->sectionSizeHint(TUnknownWordsModel::ColInstances);
  };
  for (const int size : {9, 11, 14, 18}) {
    SCOPED_TRACE(size);
    d.ApplyFontSize(size);
    EXPECT_GE(width(), needed());
  }
  // A smaller font narrows it back to what the title needs, never below its first 68 pixels.
  d.ApplyFontSize(9);
  const int narrow = needed();
  EXPECT_EQ(width(), std::max(68, narrow));
  EXPECT_LT(width(), header->sectionSizeHint(TUnknownWordsModel::ColInstances) + 30);
}

TEST_F(WordListViewTest, TheWordColumnFitsTheLongestWordWithinACapAndTheUsersDragWins) {
  const QStringList words = {QStringLiteral("VOORVOEGSELBESTANDEN"), QStringLiteral("VOORVOEGSELBESTANDSNAMEN"),
                             QStringLiteral("kort")};
  auto& d = Open({words.join(u' ')}, words);
  d.resize(1000, 700);
  QApplication::processEvents();
  d.MainActionListUpdate();
  QHeaderView* const header = View().header();
  const auto wordWidth = [header] { return header->sectionSize(TUnknownWordsModel::ColWord); };
  const QFontMetrics metrics(View().font());
  EXPECT_GT(wordWidth(), metrics.horizontalAdvance(words[1]));
  EXPECT_LE(wordWidth(), View().viewport()->width() * 2 / 5);
  // The right list takes a share of a wider window.
  const int rightWidth = d.ExcludedListBox()->width();
  EXPECT_GE(rightWidth, 140);
  d.resize(1600, 700);
  QApplication::processEvents();
  EXPECT_GT(d.ExcludedListBox()->width(), rightWidth + 50);
  EXPECT_GT(View().width(), 3 * d.ExcludedListBox()->width());

  // A word longer than the cap: the column stops at the cap.
  Dialog.reset();
  auto& longer = Open({QString(200, u'x') + QStringLiteral(" kort")}, {QString(200, u'x'), QStringLiteral("kort")});
  longer.resize(1000, 700);
  QApplication::processEvents();
  longer.MainActionListUpdate();
  QHeaderView* const head = View().header();
  EXPECT_EQ(head->sectionSize(TUnknownWordsModel::ColWord), View().viewport()->width() * 2 / 5);

  // The user drags the divider: that width stays through a new check.
  const int edge = head->sectionViewportPosition(0) + head->sectionSize(0) - 1;
  const int y = head->height() / 2;
  QTest::mousePress(head->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QMouseEvent move(QEvent::MouseMove, QPointF(edge - 150, y), head->viewport()->mapToGlobal(QPointF(edge - 150, y)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(head->viewport(), &move);
  QTest::mouseRelease(head->viewport(), Qt::LeftButton, {}, QPoint(edge - 150, y));
  const int dragged = head->sectionSize(0);
  ASSERT_LT(dragged, View().viewport()->width() * 2 / 5);
  Keys(&View(), Qt::Key_F5);
  EXPECT_EQ(head->sectionSize(0), dragged);
}

TEST_F(WordListViewTest, ATypedInstanceNumberShowsClampedAtOnce) {
  QStringList targets;
  for (int i = 1; i <= 3; ++i) targets << QStringLiteral("drie %1").arg(i);
  auto& d = Open(targets, {QStringLiteral("drie")});
  ClickRow(0);
  QSpinBox& field = Spinner();
  field.setFocus();
  field.selectAll();
  QTest::keyClicks(&field, QStringLiteral("999"));
  d.MainActionListUpdate();
  EXPECT_TRUE(field.hasFocus());
  EXPECT_EQ(field.text(), QStringLiteral("3"));
  EXPECT_EQ(Pane(1).toPlainText(), QStringLiteral("drie 3"));
  // Within the range the number typed stands as typed.
  field.selectAll();
  QTest::keyClicks(&field, QStringLiteral("2"));
  d.MainActionListUpdate();
  EXPECT_EQ(field.text(), QStringLiteral("2"));
  EXPECT_EQ(Pane(1).toPlainText(), QStringLiteral("drie 2"));
}

TEST_F(WordListViewTest, SpinnerClampsAcrossWordsAndStopsAtTheEnds) {
  // Five instances of "vijf", three of "drie", two of "twee".
  QStringList targets;
  for (int i = 1; i <= 5; ++i) targets << QStringLiteral("vijf %1").arg(i);
  for (int i = 1; i <= 3; ++i) targets << QStringLiteral("drie %1").arg(i);
  for (int i = 1; i <= 2; ++i) targets << QStringLiteral("twee %1").arg(i);
  auto& d = Open(targets, {QStringLiteral("vijf"), QStringLiteral("drie"), QStringLiteral("twee")});
  QWidget* const list = d.WordListView();
  ClickRow(RowOf(QStringLiteral("drie")));
  EXPECT_EQ(Spinner().value(), 1);
  EXPECT_EQ(CountLabel(), QStringLiteral("of 3"));
  Keys(list, Qt::Key_Up, Qt::ControlModifier);  // Next Instance
  Keys(list, Qt::Key_Up, Qt::ControlModifier);
  Keys(list, Qt::Key_Up, Qt::ControlModifier);  // at the end: stays
  EXPECT_EQ(Spinner().value(), 3);
  EXPECT_EQ(Pane(1).toPlainText(), QStringLiteral("drie 3"));

  ClickRow(RowOf(QStringLiteral("twee")));  // 3 of a word with 2: its last
  EXPECT_EQ(Spinner().value(), 2);
  EXPECT_EQ(CountLabel(), QStringLiteral("of 2"));
  EXPECT_EQ(Pane(1).toPlainText(), QStringLiteral("twee 2"));
  ClickRow(RowOf(QStringLiteral("vijf")));  // on to 5 instances: stays at 2
  EXPECT_EQ(Spinner().value(), 2);
  EXPECT_EQ(Pane(1).toPlainText(), QStringLiteral("vijf 2"));
  Keys(list, Qt::Key_Down, Qt::ControlModifier);  // Previous Instance
  Keys(list, Qt::Key_Down, Qt::ControlModifier);  // at the start: stays
  EXPECT_EQ(Spinner().value(), 1);

  // A number typed into the field is taken and clamped.
  Spinner().setFocus();
  Spinner().selectAll();
  QTest::keyClicks(&Spinner(), QStringLiteral("9"));
  d.MainActionListUpdate();
  EXPECT_EQ(Spinner().value(), 5);

  // The commands are enabled and reach the spinner from the background menu too.
  QAction* previous = nullptr;
  for (QAction* a : d.BackgroundMenu()->actions())
    if (a->text() == QStringLiteral("Previous Instance")) previous = a;
  ASSERT_TRUE(previous && previous->isEnabled());
  previous->trigger();
  d.MainActionListUpdate();
  EXPECT_EQ(Spinner().value(), 4);

  // The right list active without a current entry: nothing is shown.
  d.ExcludedListBox()->setFocus();
  d.MainActionListUpdate();
  EXPECT_EQ(CountLabel(), QStringLiteral("of 0"));
  EXPECT_EQ(Spinner().value(), 0);
  EXPECT_TRUE(Pane(0).toPlainText().isEmpty());
  EXPECT_TRUE(Pane(1).toPlainText().isEmpty());
}

TEST_F(WordListViewTest, TargetPaneMarksWholeOccurrencesBoldRed) {
  const QString target = QStringLiteral("Fout is fout en foutje of fout2 fout");
  Open({target}, {QStringLiteral("fout")});
  ClickRow(0);
  EXPECT_EQ(Pane(1).toPlainText(), target);
  const auto marked = [this](int aPos) {
    QTextCursor cursor(Pane(1).document());
    cursor.setPosition(aPos + 1);
    const QTextCharFormat format = cursor.charFormat();
    return format.fontWeight() == QFont::Bold && format.foreground().color() == QColor(255, 0, 0);
  };
  for (const int pos : {0, 8, 26, 32}) EXPECT_TRUE(marked(pos)) << pos;  // also capitalised, and before a digit
  for (const int pos : {5, 16, 19}) EXPECT_FALSE(marked(pos)) << pos;    // not inside "foutje"
}

}  // namespace
