// The review dialog's move and export commands driven with real input: the "▼" menus and the
// context menus, the moves by rule in both directions and modes, where the selection and the
// focus end up, the shortcuts of the focused list, and the exports.

#include "ConfirmDialogSupport.h"
#include "OfficeFileReader.h"
#include "RecordingOffice.h"

#include "platform/Platform.h"
#include "support/TestEnv.h"
#include "ui/UOfficeExport.h"
#include "ui/review/USpellerConfirmOptionsFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <tuple>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace reviewtest;

namespace {

// Source and target of each segment. Unknown: NATO (2 instances, in one source only), EU (2, in
// both sources), fout (2), bijv. (1), o.a. (1), CD-ROM (1), Huis (1).
const std::vector<std::pair<const char*, const char*>> kSegments = {
    {"The NATO and EU met", "NATO en EU fout"},
    {"EU rules, e.g. CD-ROM", "EU bijv. CD-ROM"},
    {"The alliance", "NATO o.a. fout Huis"},
};
// The seven words all stand in the targets above, so a new dialog shows them in the left list.
// kRules copies this list and has to be defined after it.
const QStringList kUnknown = {QStringLiteral("NATO"),  QStringLiteral("EU"),   QStringLiteral("fout"),
                              QStringLiteral("bijv."), QStringLiteral("o.a."), QStringLiteral("CD-ROM"),
                              QStringLiteral("Huis")};

QSet<QString> SetOf(const QStringList& aTexts) { return QSet<QString>(aTexts.begin(), aTexts.end()); }

// The visible entries of a menu, '-' for a separator, submenus in brackets.
QString Shown(const QMenu& aMenu) {
  QStringList shown;
  for (const QAction* a : aMenu.actions()) {
    if (!a->isVisible()) continue;
    if (a->isSeparator()) shown << QStringLiteral("-");
    else if (a->menu()) shown << a->text() + u'[' + Shown(*a->menu()) + u']';
    else shown << a->text();
  }
  return shown.join(u'|');
}

// Works on the text made by Shown, so the patterns reach into submenus as well: "A|-|-|B" fails as
// doubled, "A[-|B]" as first in a submenu and "A[B|-]" as last in one.
bool TidySeparators(const QString& aShown) {
  return !aShown.startsWith(u'-') && !aShown.endsWith(u'-') && !aShown.contains(QStringLiteral("-|-")) &&
         !aShown.contains(QStringLiteral("[-")) && !aShown.contains(QStringLiteral("-]"));
}

// Fixture that keeps the input in Run and the dialog opened on it in Dialog. A test with other
// words replaces Run before it calls Open. Menus are opened and clicked through real events, and
// the helpers read the result from the dialog's word list and the view's selection model.
class ConfirmCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The run starts without targets of its own because the segments added below also carry a
    // source, which the rule "UPPERCASE Words also in Source" needs.
    Run = std::make_unique<TRun>(QStringList(), kUnknown);
    for (const auto& [source, target] : kSegments)
      Run->Segments.push_back(
          std::make_unique<TSegmentData>(nullptr, QString::fromUtf8(source), QString::fromUtf8(target)));
    // The handler points at the fixture, so TearDown has to take it off again. Each message is
    // kept as "caption: text".
    platform::SetMessageHandler([this](const QString& aCaption, const QString& aText, platform::MessageKind) {
      Messages << aCaption + QStringLiteral(": ") + aText;
    });
  }
  void TearDown() override { platform::SetMessageHandler({}); }

  // The review with the office applications stood in for.
  TSpellerConfirmDialog& Open(TWorkingMode aMode = wmDiscard) {
    // Opening again replaces the dialog, which the loops use to start each case with the words
    // back on the left. The new dialog is made before the old one is destroyed, so for a moment
    // both exist on the same Run.
    Dialog = OpenReview(*Run, aMode);
    Dialog->SetOfficeExport(std::make_unique<officetest::TRecordingOffice>());
    return *Dialog;
  }

  // The four buttons between the lists: "►", its "▼", "◄", its "▼".
  QToolButton* Button(const char* aName) const { return Dialog->findChild<QToolButton*>(QLatin1String(aName)); }
  QToolButton* DiscardButton() const { return Button("DiscardButton"); }
  QToolButton* AcceptButton() const { return Button("AcceptButton"); }
  QToolButton* DiscardMenuButton() const { return Button("DiscardMenuButton"); }
  QToolButton* AcceptMenuButton() const { return Button("AcceptMenuButton"); }

  // Clicks a "▼" button and returns the menu that opened.
  QMenu* OpenMenu(QToolButton* aButton) {
    Dialog->MainActionListUpdate();
    QTest::mouseClick(aButton, Qt::LeftButton);
    // Null when no popup is open or the popup is not a QMenu. The click has to return while the
    // menu is still open, so this works only with a menu that is shown without blocking.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // Opens a list's context menu as a right click does.
  QMenu* OpenContextMenu(QAbstractItemView* aList) {
    Dialog->MainActionListUpdate();
    const QPoint at(5, 5);
    // The event goes to the viewport, where Qt delivers a right click on an item view. sendEvent
    // returns after the handler has run, so the menu can be looked up straight away.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, aList->viewport()->mapToGlobal(at));
    QApplication::sendEvent(aList->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  void ClickItem(QMenu* aMenu, const QString& aCaption) {
    // A failed assertion leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(aMenu);
    for (QAction* a : aMenu->actions())
      if (a->text() == aCaption && a->isVisible()) {
        QTest::mouseClick(aMenu, Qt::LeftButton, {}, aMenu->actionGeometry(a).center());
        Dialog->MainActionListUpdate();
        return;
      }
    // A menu left open could be taken by the next helper for the one it has just opened.
    aMenu->hide();
    FAIL() << "no item " << aCaption.toStdString() << " in " << Shown(*aMenu).toStdString();
  }

  void Keys(QWidget* aTarget, Qt::Key aKey, Qt::KeyboardModifiers aModifiers) {
    QTest::keyClick(aTarget, aKey, aModifiers);
    Dialog->MainActionListUpdate();
  }
  // The index in the unknown words doubles as the row in the left view; FocusedText, SelectedTexts
  // and Select rely on that too. It is -1 for a word that is not on the left.
  int RowOf(const QString& aText) const { return Dialog->UnknownWords().IndexOfText(aText); }
  QString FocusedText() const {
    const int row = Dialog->WordListView()->currentIndex().row();
    return row >= 0 ? Dialog->UnknownWords().At(row)->Text() : QString();
  }
  QSet<QString> SelectedTexts() const {
    QSet<QString> texts;
    for (const QModelIndex& i : Dialog->WordListView()->selectionModel()->selectedRows())
      texts << Dialog->UnknownWords().At(i.row())->Text();
    return texts;
  }
  // Replaces the selection with the given words. A text that is not on the left gives row -1,
  // hence an invalid index, and selects nothing.
  void Select(const QStringList& aTexts, const QString& aFocused) {
    QItemSelectionModel* const selection = Dialog->WordListView()->selectionModel();
    selection->clearSelection();
    for (const QString& text : aTexts)
      selection->select(Dialog->WordListView()->model()->index(RowOf(text), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the focus without touching the selection just made, so a word can be focused
    // and yet not be selected.
    selection->setCurrentIndex(Dialog->WordListView()->model()->index(RowOf(aFocused), 0),
                               QItemSelectionModel::NoUpdate);
  }

  // Declared before Dialog so that it is destroyed after it, as the dialog is opened on this
  // object.
  std::unique_ptr<TRun> Run;
  std::unique_ptr<TSpellerConfirmDialog> Dialog;
  QStringList Messages;
};

// A menu caption and the words its rule lets through. One table serves both directions, since a
// rule picks the same words whether they go right or come back.
struct TRuleCase {
  const char* caption;
  QStringList moved;
};
// EU passes the source rule because the first and second segments have it in both source and
// target. NATO is in the first and third targets, and the third source is "The alliance".
const std::vector<TRuleCase> kRules = {
    {"All Words", kUnknown},
    {"UPPERCASE Words", {QStringLiteral("NATO"), QStringLiteral("EU")}},  // CD-ROM stays
    {"UPPERCASE Words also in Source", {QStringLiteral("EU")}},           // one NATO source lacks it
    {"Abbreviations", {QStringLiteral("bijv."), QStringLiteral("o.a.")}},
};

TEST_F(ConfirmCommandsTest, DiscardMenuMovesTheWordsThatPassItsRule) {
  for (const TRuleCase& rule : kRules) {
    auto& d = Open(wmDiscard);
    ClickItem(OpenMenu(DiscardMenuButton()), QString::fromUtf8(rule.caption));
    EXPECT_EQ(SetOf(d.RightListTexts()), SetOf(rule.moved)) << rule.caption;
    // The two lists together must still hold the seven words, so a move neither loses a word nor
    // brings in a new one.
    EXPECT_EQ(SetOf(LeftTexts(d)) + SetOf(d.RightListTexts()), SetOf(kUnknown));
    // Every moved word is selected on the right.
    EXPECT_EQ(d.ExcludedListBox()->selectedItems().size(), rule.moved.size()) << rule.caption;
  }
}

TEST_F(ConfirmCommandsTest, AcceptMenuBringsBackTheWordsThatPassItsRuleInBothModes) {
  for (TWorkingMode mode : {wmDiscard, wmAccept}) {
    for (const TRuleCase& rule : kRules) {
      auto& d = Open(mode);
      ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("All Words"));
      // With the left list empty, whatever stands there after the next click was brought back by
      // the rule.
      ASSERT_EQ(d.UnknownWords().Count(), 0);
      ClickItem(OpenMenu(AcceptMenuButton()), QString::fromUtf8(rule.caption));
      EXPECT_EQ(SetOf(LeftTexts(d)), SetOf(rule.moved)) << rule.caption << " in mode " << mode;
      EXPECT_EQ(SetOf(LeftTexts(d)) + SetOf(d.RightListTexts()), SetOf(kUnknown));
    }
  }
}

TEST_F(ConfirmCommandsTest, TheRulesForDiscardingAreOnlyOfferedInFalseAlarmsMode) {
  auto& d = Open(wmAccept);
  QMenu* const menu = OpenMenu(DiscardMenuButton());
  ASSERT_TRUE(menu);
  EXPECT_EQ(Shown(*menu), QStringLiteral("Selected Words|All Words"));
  // Closed before the next menu is opened, since the helpers take the active popup for the one
  // they opened.
  menu->hide();
  // The right list's verb submenu keeps them in either mode.
  QMenu* const context = OpenContextMenu(d.ExcludedListBox());
  ASSERT_TRUE(context);
  EXPECT_TRUE(Shown(*context).contains(
      QStringLiteral("Unconfirm[UPPERCASE Words|UPPERCASE Words also in Source|Abbreviations]")));
  context->hide();
}

TEST_F(ConfirmCommandsTest, NoMenuShowsASeparatorFirstLastOrDoubled) {
  for (TWorkingMode mode : {wmDiscard, wmAccept}) {
    auto& d = Open(mode);
    // The test selects nothing itself, so this relies on the dialog having a word selected when it
    // opens.
    ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("Selected Words"));  // both lists have words
    // The braced list is evaluated from left to right before the loop starts. The four menus are
    // therefore opened before the first is examined, and the pointers must still be valid by then.
    for (QMenu* menu : {OpenMenu(DiscardMenuButton()), OpenMenu(AcceptMenuButton()), OpenContextMenu(d.WordListView()),
                        OpenContextMenu(d.ExcludedListBox())}) {
      ASSERT_TRUE(menu);
      // Submenus tidy themselves when they open.
      for (QMenu* sub : menu->findChildren<QMenu*>()) Q_EMIT sub->aboutToShow();
      EXPECT_TRUE(TidySeparators(Shown(*menu))) << Shown(*menu).toStdString() << " in mode " << mode;
      menu->hide();
    }
  }
}

TEST_F(ConfirmCommandsTest, TheMenuButtonsOpenTheirMenusJustBelowTheMoveButtons) {
  auto& d = Open(wmDiscard);
  ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("Selected Words"));
  for (auto [menuButton, moveButton] :
       {std::pair{DiscardMenuButton(), DiscardButton()}, std::pair{AcceptMenuButton(), AcceptButton()}}) {
    QMenu* const menu = OpenMenu(menuButton);
    ASSERT_TRUE(menu);
    // Measured from the move button, not from the "▼" that was clicked: one pixel in from its left
    // edge and one below its height. For a button 20 pixels high that is (1, 21) in its own
    // coordinates.
    const QPoint expected = moveButton->mapToGlobal(QPoint(1, moveButton->height() + 1));
    EXPECT_EQ(menu->geometry().topLeft(), expected);
    menu->hide();
  }
  (void)d;
}

// Instance counts 4, 3, 2, 1 keep the left list's order fixed.
std::unique_ptr<TRun> CountedRun() {
  return std::make_unique<TRun>(
      QStringList{QStringLiteral("a a a a b b b c c d")},
      QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
}

TEST_F(ConfirmCommandsTest, DiscardingTheSelectionFocusesTheWordThatFollowedOrTheNewLastWord) {
  Run = CountedRun();
  auto& d = Open(wmDiscard);
  ASSERT_EQ(LeftTexts(d), (QStringList{"a", "b", "c", "d"}));
  Select({QStringLiteral("b")}, QStringLiteral("b"));
  QTest::mouseClick(DiscardButton(), Qt::LeftButton);
  // With "b" gone, "c" has moved up into row 1. Discarding "d" later removes the last row, so
  // there the focus goes back to "c", the new last word.
  EXPECT_EQ(FocusedText(), QStringLiteral("c"));
  EXPECT_EQ(SelectedTexts(), SetOf({QStringLiteral("c")}));
  Select({QStringLiteral("d")}, QStringLiteral("d"));
  QTest::mouseClick(DiscardButton(), Qt::LeftButton);
  EXPECT_EQ(LeftTexts(d), (QStringList{"a", "c"}));
  EXPECT_EQ(FocusedText(), QStringLiteral("c"));
  EXPECT_EQ(SelectedTexts(), SetOf({QStringLiteral("c")}));
  EXPECT_TRUE(d.WordListView()->hasFocus());
}

TEST_F(ConfirmCommandsTest, DiscardingByRuleKeepsTheSelectionAndFocusOfTheWordsThatStay) {
  auto& d = Open(wmDiscard);
  // Selected: fout (focused), NATO and Huis; NATO goes.
  Select({QStringLiteral("fout"), QStringLiteral("NATO"), QStringLiteral("Huis")}, QStringLiteral("fout"));
  // NATO and EU move. Of the three selected words fout and Huis stay, so both remain selected and
  // the focus does not move.
  ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("UPPERCASE Words"));
  EXPECT_EQ(SelectedTexts(), SetOf({QStringLiteral("fout"), QStringLiteral("Huis")}));
  EXPECT_EQ(FocusedText(), QStringLiteral("fout"));

  // The focused and only selected word goes: the first row becomes focused and selected.
  Select({QStringLiteral("bijv.")}, QStringLiteral("bijv."));
  ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("Abbreviations"));
  EXPECT_EQ(FocusedText(), d.UnknownWords().At(0)->Text());
  EXPECT_EQ(SelectedTexts(), SetOf({d.UnknownWords().At(0)->Text()}));

  // The focused word stays but is not selected, and no selected word stays: it becomes the
  // anchor, focused and selected.
  Select({QStringLiteral("EU")}, QStringLiteral("Huis"));
  ClickItem(OpenMenu(DiscardMenuButton()), QStringLiteral("UPPERCASE Words also in Source"));
  EXPECT_EQ(FocusedText(), QStringLiteral("Huis"));
  EXPECT_EQ(SelectedTexts(), SetOf({QStringLiteral("Huis")}));
}

TEST_F(ConfirmCommandsTest, AcceptedWordsAreSelectedInTheLeftListAndTheFirstAlphabeticallyIsFocused) {
  Run = CountedRun();
  auto& d = Open(wmDiscard);
  Select({QStringLiteral("b"), QStringLiteral("d")}, QStringLiteral("b"));
  QTest::mouseClick(DiscardButton(), Qt::LeftButton);
  ASSERT_EQ(d.RightListTexts(), (QStringList{"b", "d"}));
  // "d" then "b" back: sorted by count they stand at rows 1 and 3, and "b" comes first in the
  // alphabet.
  d.ExcludedListBox()->setFocus();
  d.MainActionListUpdate();
  // The test selects nothing on the right: the words just discarded are still selected there, so
  // one click brings back both.
  QTest::mouseClick(AcceptButton(), Qt::LeftButton);  // both entries are selected
  EXPECT_EQ(LeftTexts(d), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(SelectedTexts(), SetOf({QStringLiteral("b"), QStringLiteral("d")}));
  EXPECT_EQ(FocusedText(), QStringLiteral("b"));
  // The focus stays in the right list although the move has emptied it.
  EXPECT_TRUE(d.ExcludedListBox()->hasFocus());
}

TEST_F(ConfirmCommandsTest, TheWorkbookOfTheLeftListHasItsRowsInTheOrderShownAndAFailedOpenNamesTheProgId) {
  Run = CountedRun();
  auto& d = Open(wmDiscard);
  QStringList opened;
  QString openError;
  d.SetOfficeExport(std::make_unique<TDesktopOfficeExport>(testenv::FreshDir(QStringLiteral("exports")),
                                                           QStringList{QStringLiteral("Exports")},
                                                           [&](const QString& aPath, QString& aError) {
                                                             opened << aPath;
                                                             aError = openError;
                                                             return openError.isEmpty();
                                                           }));
  QMenu* const menu = OpenContextMenu(d.WordListView());
  ASSERT_TRUE(menu);
  menu->hide();
  d.Action(ActionDiscardOpenMSExcel)->trigger();
  ASSERT_EQ(opened.size(), 1);
  const officetest::TSheet sheet = officetest::ReadSheet(opened[0]);
  EXPECT_TRUE(sheet.Cells["A1"].Bold && sheet.Cells["B1"].Bold);
  QStringList rows;
  // Row 1 is the heading, so the four words take rows 2 to 5. The filter range checked below
  // therefore runs from A1 to B5.
  for (int r = 2; r <= 5; ++r)
    rows << sheet.Cells[QStringLiteral("A%1").arg(r)].Value + u'=' + sheet.Cells[QStringLiteral("B%1").arg(r)].Value;
  EXPECT_EQ(rows, (QStringList{"a=4", "b=3", "c=2", "d=1"}));
  EXPECT_EQ(sheet.AutoFilter, QStringLiteral("A1:B5"));
  EXPECT_TRUE(Messages.isEmpty());

  openError = QStringLiteral("No application is set up to open the file");
  d.Action(ActionDiscardOpenMSWord)->trigger();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Velto Zorvik SpellChecker: No application is set up to open the "
                                                 "file, ProgID: \"Word.Application\"")});
  // Each word ends with a carriage return and a line feed, the last one too.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

// Catches the files the desktop would open.
class TFileCatcher : public QObject {
  Q_OBJECT
public:
  QStringList Files;
public Q_SLOTS:
  // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay a slot
  // called "open" that takes a QUrl. The class needs Q_OBJECT and the moc file at the end for
  // that.
  void open(const QUrl& aUrl) { Files << aUrl.toLocalFile(); }
};

TEST_F(ConfirmCommandsTest, AnExportNoApplicationOpensSaysSoAndNamesTheWrittenFile) {
  // The desktop's opener starts on any file and fails on its own: what the desktop names as the
  // application for the type decides. A stand-in for the desktop's query answers from a file.
  const QString bin = testenv::FreshDir(QStringLiteral("bin"));
  const QString answer = bin + QStringLiteral("/answer");
  // /bin/cat is named in full because PATH will hold only this folder. The script prints what the
  // answer file contains at the time of the call, so the reply can be changed without touching the
  // script.
  testenv::WriteFile(bin + QStringLiteral("/xdg-mime"),
                     "#!/bin/sh\nexec /bin/cat '" + QFile::encodeName(answer) + "'\n");
  QFile::setPermissions(bin + QStringLiteral("/xdg-mime"), QFile::ReadOwner | QFile::ExeOwner);
  testenv::ScopedEnv env;
  env.Set("PATH", QFile::encodeName(bin).constData());
  TFileCatcher desktop;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");

  auto& d = Open(wmDiscard);
  d.SetOfficeExport(std::make_unique<TDesktopOfficeExport>());
  d.WordListView()->setFocus();
  for (const auto& [key, extension, progId] :
       {std::tuple{Qt::Key_W, ".odt", "Word.Application"}, std::tuple{Qt::Key_E, ".xlsx", "Excel.Application"}}) {
    SCOPED_TRACE(extension);
    Messages.clear();
    // Written anew in each round, because the second half of a round leaves an application name in
    // it. An empty reply stands for a type without an application.
    testenv::WriteFile(answer, "");
    QTest::keyClick(d.WordListView(), key, Qt::ControlModifier);
    EXPECT_TRUE(desktop.Files.isEmpty());
    ASSERT_EQ(Messages.size(), 1);
    const QString message = Messages[0];
    // The path stands between the first two quotation marks: from is the position just after the
    // first, and the text is cut before the second.
    const qsizetype from = message.indexOf(u'"') + 1;
    const QString written = message.mid(from, message.indexOf(u'"', from) - from);
    EXPECT_TRUE(written.endsWith(QLatin1String(extension)) && QFileInfo(written).isFile()) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Velto Zorvik SpellChecker: The file \"%1\" was written, but no application is "
                                      "set up to open it, ProgID: \"%2\"")
                           .arg(written, QLatin1String(progId)));

    // With an application for the type the file goes to the desktop, without a message.
    Messages.clear();
    testenv::WriteFile(answer, "an-office.desktop\n");
    QTest::keyClick(d.WordListView(), key, Qt::ControlModifier);
    EXPECT_TRUE(Messages.isEmpty());
    ASSERT_EQ(desktop.Files.size(), 1);
    // takeFirst also empties the list, which the check at the start of the next round needs.
    EXPECT_TRUE(desktop.Files.takeFirst().endsWith(QLatin1String(extension)));
  }
  // The catcher is a local object, so it is unregistered before it is destroyed.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

}  // namespace

#include "ConfirmCommandsTest.moc"
