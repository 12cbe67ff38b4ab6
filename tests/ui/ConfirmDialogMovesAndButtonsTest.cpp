// The review dialog on larger and real word lists and with the keyboard: moves of scattered
// selections (one by one and many at once), case variants that the collation does not keep
// together, Enter on a focused button, buttons that follow their commands, and the options frame
// when another program is active or the window was resized.

#include "ConfirmDialogSupport.h"

#include "platform/Platform.h"
#include "ui/review/USpellerConfirmOptionsFrame.h"
#include "ui/review/UUnknownWordsModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace reviewtest;

inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace {

// aCount distinct words, one segment each; every fifth also in capitals, a word of its own.
TRun RunOfWords(int aCount) {
  QStringList words;
  for (int i = 0; i < aCount; ++i) {
    words << QStringLiteral("w%1%2").arg(QChar(char16_t(u'a' + (i * 7) % 26))).arg(i);
    if (i % 5 == 0) words << words.last().toUpper();
  }
  return TRun(words, words);
}

QStringList SelectedRightTexts(QListWidget* aList) {
  QStringList texts;
  for (int r = 0; r < aList->count(); ++r)
    if (aList->item(r)->isSelected()) texts << aList->item(r)->text();
  return texts;
}

void SelectRows(QItemSelectionModel* aSelection, const std::vector<int>& aRows) {
  QItemSelection selection;
  for (const int r : aRows) selection.select(aSelection->model()->index(r, 0), aSelection->model()->index(r, 0));
  aSelection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QSet<QString> SetOf(const QStringList& aTexts) { return {aTexts.begin(), aTexts.end()}; }

TEST(ConfirmMovesTest, ScatteredMovesKeepTheRightListInOrderAndSelectTheMovedWords) {
  QCollator ignoringCase(QLocale::system());
  ignoringCase.setCaseSensitivity(Qt::CaseInsensitive);
  // A few words move one by one; hundreds move at once.
  for (const int count : {8, 400}) {
    SCOPED_TRACE(count);
    TRun run = RunOfWords(count);
    auto d = OpenReview(run, wmDiscard);
    QListWidget* const right = d->ExcludedListBox();

    // Every third word of the left list goes right.
    std::vector<int> rows;
    QStringList discarded;
    for (int r = 0; r < d->UnknownWords().Count(); r += 3) {
      rows.push_back(r);
      discarded << d->UnknownWords().At(r)->Text();
    }
    SelectRows(d->WordListView()->selectionModel(), rows);
    d->MainActionListUpdate();
    d->Action(ActionDiscardSelection)->trigger();
    const QStringList rightTexts = d->RightListTexts();
    ASSERT_EQ(rightTexts.size(), discarded.size());
    for (int i = 1; i < rightTexts.size(); ++i)
      EXPECT_LE(ignoringCase.compare(rightTexts[i - 1], rightTexts[i]), 0) << rightTexts[i - 1].toStdString();
    EXPECT_EQ(SetOf(SelectedRightTexts(right)), SetOf(discarded));
    for (const QString& text : discarded) {
      int index = -1;
      ASSERT_TRUE(d->IsDiscarded(text, index)) << text.toStdString();
      EXPECT_EQ(right->item(index)->text(), text);
    }

    // Every other entry of the right list comes back: selected on the left, the first of them in
    // alphabetical order focused; the others stay on the right in their order.
    rows.clear();
    QStringList accepted, staying;
    for (int r = 0; r < right->count(); ++r) {
      if (r % 2 == 1) rows.push_back(r);
      (r % 2 == 1 ? accepted : staying) << right->item(r)->text();
    }
    SelectRows(right->selectionModel(), rows);
    d->MainActionListUpdate();
    d->Action(ActionAcceptSelection)->trigger();
    EXPECT_EQ(d->RightListTexts(), staying);
    QStringList selectedLeft;
    for (const QModelIndex& index : d->WordListView()->selectionModel()->selectedRows())
      selectedLeft << d->UnknownWords().At(index.row())->Text();
    EXPECT_EQ(SetOf(selectedLeft), SetOf(accepted));
    QString first = accepted.value(0);
    for (const QString& text : accepted)
      if (platform::CompareUserLocale(text, first) < 0) first = text;
    EXPECT_EQ(d->UnknownWords().At(d->WordListView()->currentIndex().row())->Text(), first);
    for (const QString& text : accepted) EXPECT_FALSE(d->IsDiscarded(text)) << text.toStdString();

    // Hundreds more go right at once while the right list is scrolled: its top entry stays at the top.
    if (count < 100) continue;
    right->scrollToItem(right->item(right->count() / 2), QAbstractItemView::PositionAtTop);
    const QString top = right->itemAt(1, 1)->text();
    {
      const TBulkChange bulk(*d->WordsModel());
      for (int r = d->UnknownWords().Count() - 1; r >= 0; r -= 2) d->DiscardItem(r);
    }
    ASSERT_GT(right->count(), staying.size() + 100);
    EXPECT_EQ(right->itemAt(1, 1)->text(), top);
  }
}

TEST(ConfirmMovesTest, CaseVariantsAreFoundHoweverTheCollationOrdersThem) {
  // With nl_NL the collation ignoring case does not tell the ligature ĳ from "ij": the three
  // words stand together in an order of the collation's making.
  const QString caps = QStringLiteral("IJSJE"), ligature = QStringLiteral("\u0133sje"), plain = QStringLiteral("ijsje");
  TRun run({caps + u' ' + ligature + u' ' + plain + QStringLiteral(" fout")},
           {caps, ligature, plain, QStringLiteral("fout")});
  auto d = OpenReview(run, wmDiscard);
  for (const QString& word : {caps, ligature, plain}) d->DiscardWord(word);
  for (const QString& word : {caps, ligature, plain}) {
    int index = -1;
    EXPECT_TRUE(d->IsDiscarded(word, index)) << word.toStdString();
    ASSERT_GE(index, 0);
    EXPECT_EQ(d->ExcludedListBox()->item(index)->text(), word);
  }
  // The mode switch brings all three back: OK reports what it reported before the switch.
  d->SetWorkingMode(wmAccept);
  EXPECT_EQ(d->RightListTexts(), QStringList{QStringLiteral("fout")});
  d->StoreResults();
  EXPECT_EQ(TextsOf(run.Confirmed), QStringList{QStringLiteral("fout")});
}

TEST(ConfirmButtonsTest, EnterWorksTheFocusedButtonAndOkOtherwise) {
  // (Help: ConfirmDialogTest, where the help page is caught.)
  struct TCase {
    const char* Focus;  // object name of the focused control
    int Result;         // the dialog's result; 0 while it stays open
    bool FrameExpanded;
  };
  const TCase cases[] = {
      {"CancelButton", mrCancel, false},
      {"ExpandButton", 0, true},
      {"WordListView", mrOk, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Focus);
    TRun run({QStringLiteral("een fout")}, {QStringLiteral("fout")});
    auto d = OpenReview(run, wmDiscard);
    auto* const target = d->findChild<QWidget*>(QLatin1String(c.Focus));
    ASSERT_NE(target, nullptr);
    target->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(d->result(), c.Result);
    EXPECT_EQ(d->isVisible(), c.Result == 0);
    EXPECT_EQ(d->OptionsFrame()->Expanded(), c.FrameExpanded);
  }
}

TEST(ConfirmButtonsTest, ButtonsFollowTheStateOfTheirCommands) {
  TRun run({QStringLiteral("een fout")}, {QStringLiteral("fout")});
  auto d = OpenReview(run, wmDiscard);
  for (const auto& [name, command] :
       {std::pair{"HelpButton", ActionHelpHelp}, std::pair{"AboutButton", ActionHelpAbout}}) {
    auto* const button = d->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->isEnabled(), d->Action(command)->isEnabled()) << name;
    for (const bool on : {false, true, false}) {
      d->Action(command)->setEnabled(on);
      EXPECT_EQ(button->isEnabled(), on) << name;
    }
  }
}

TEST(ConfirmOptionsFrameTest, AnotherProgramBecomingActiveKeepsTheUnappliedEdits) {
  TRun run({QStringLiteral("een fout")}, {QStringLiteral("fout")});
  auto d = OpenReview(run, wmDiscard);
  TSpellerConfirmOptionsFrame* const frame = d->OptionsFrame();
  QCheckBox* const box = frame->CheckBox(CZvsoExcludeAbbreviations);
  QTest::mouseClick(frame->ExpandButton(), Qt::LeftButton);
  ASSERT_TRUE(frame->Expanded());
  box->setChecked(true);

  QApplication::setActiveWindow(nullptr);  // the user switches to another program
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  d->MainActionListUpdate();
  EXPECT_TRUE(frame->Expanded());
  EXPECT_TRUE(box->isChecked());

  // Back in the dialog, the focus moving to the word list drops the edit.
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  d->MainActionListUpdate();
  EXPECT_TRUE(frame->Expanded());
  d->WordListView()->setFocus();
  d->MainActionListUpdate();
  EXPECT_FALSE(frame->Expanded());
  EXPECT_FALSE(box->isChecked());
}

TEST(ConfirmOptionsFrameTest, CollapsingAfterAResizeSpansTheWordAreaAsItIsNow) {
  for (const bool byApply : {false, true}) {
    SCOPED_TRACE(byApply ? "Apply" : "Exclusions button");
    TRun run({QStringLiteral("een fout")}, {QStringLiteral("fout")});
    auto d = OpenReview(run, wmDiscard);
    auto* const wordArea = d->findChild<QWidget*>(QStringLiteral("WordPanel"));
    ASSERT_NE(wordArea, nullptr);
    TSpellerConfirmOptionsFrame* const frame = d->OptionsFrame();
    d->resize(700, 500);
    QApplication::processEvents();
    QTest::mouseClick(frame->ExpandButton(), Qt::LeftButton);
    ASSERT_TRUE(frame->Expanded());
    d->resize(1000, 500);
    QApplication::processEvents();
    QTest::mouseClick(byApply ? static_cast<QWidget*>(frame->ApplyButton()) : frame->ExpandButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(frame->Expanded());
    EXPECT_EQ(frame->width(), wordArea->width());
    EXPECT_EQ(frame->SettingsLabel()->geometry().right() + 4, wordArea->width() - 1);
  }
}

TEST(ConfirmRightListOrderTest, IgnoresCaseAlsoWhereTheLocaleOrdersByCodePoint) {
  // The order depends on the process's locale: the check runs in a child of this program under
  // each locale.
  if (qEnvironmentVariableIsSet("ZV_TEST_RIGHT_LIST_CHILD")) {
    const QStringList words = {QStringLiteral("Z\u00D6RV\u00CCK"), QStringLiteral("brelox"), QStringLiteral("Alfa")};
    TRun run({words.join(u' ')}, words);
    auto d = OpenReview(run, wmDiscard);
    QTest::keyClick(d->WordListView(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d->RightListTexts(), (QStringList{words[2], words[1], words[0]}));
    return;
  }
  for (const char* lang : {"C", "POSIX", "nl_NL.UTF-8"}) {
    SCOPED_TRACE(lang);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_TEST_LANG"), QLatin1String(lang));
    env.insert(QStringLiteral("ZV_TEST_RIGHT_LIST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ConfirmRightListOrderTest.IgnoresCaseAlsoWhereTheLocaleOrdersByCodePoint")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
}

}  // namespace
