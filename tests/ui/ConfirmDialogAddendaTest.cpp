// The review dialog's addendum commands driven offscreen with real input: the "Add to addendum: "
// items of both lists' menus, adding words with one and with several written forms, the rows
// removed and the current row afterwards, and the management and folder windows.

#include "ConfirmDialogSupport.h"

#include "platform/Platform.h"
#include "speller/UAddendumFiles.h"
#include "support/TestEnv.h"
#include "ui/addenda/UAddendumWordsSelectDialog.h"
#include "ui/addenda/UAddendumsDirDialog.h"
#include "ui/addenda/UManageAddendumsDialog.h"
#include "ui/addenda/UShared.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <cerrno>
#include <cstring>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace reviewtest;

namespace {

const QString kBase = QStringLiteral("Test.");

// Fixture with three addenda in a fresh folder, two active and one inactive. Open builds the run
// and the dialog around them, the menu helpers act on the dialog through real events, and the word
// helpers read the outcome from memory and from disk separately. The members are destroyed in
// reverse order, so the dialog goes before the run it was opened on, and the run before the
// addenda it points to.
class ConfirmDialogAddendaTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = testenv::FreshDir(QStringLiteral("addenda"));
    // The folder setting has to be in place before the list is made: a list made while it is empty
    // has no folder to save to, which the NoFolder case below uses.
    platform::WriteSetting(QStringLiteral("AddendumsDir"), Dir);
    Addenda = std::make_unique<TVtAddendumFilesList>(kBase);
    Addenda->AddAddendum(QStringLiteral("Medisch"));
    Addenda->AddAddendum(QStringLiteral("Juridisch"))->SetIsActive(false);
    Addenda->AddAddendum(QStringLiteral("A&B"));
    Addenda->SaveToDisk();
    platform::SetMessageHandler([](const QString&, const QString&, platform::MessageKind) {});
  }
  void TearDown() override {
    Dialog.reset();
    // The write limit is kept outside the fixture, so a value left behind would make saves in
    // later tests fail.
    SetAddendumWriteLimitForTesting(-1);
    platform::SetMessageHandler({});
  }

  TSpellerConfirmDialog& Open(const QStringList& aTargets, const QStringList& aUnknown,
                              std::shared_ptr<TFakeSpeller> aSpeller = nullptr) {
    // The old run is destroyed here, before the old dialog is replaced, so a test that opens the
    // review again resets Dialog first.
    Run = std::make_unique<TRun>(aTargets, aUnknown);
    if (aSpeller) Run->Speller = aSpeller;
    // A plain pointer, so a test that replaces Addenda has to do so before it calls Open.
    Run->Options.Addendums = Addenda.get();
    Dialog = OpenReview(*Run, wmDiscard);
    return *Dialog;
  }

  // Opens the list's context menu as the menu key does and returns it.
  static QMenu* OpenMenu(QAbstractScrollArea* aList) {
    aList->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), aList->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(aList->viewport(), &event);
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    return menu;
  }
  // A menu item's caption as the user reads it: "&&" shows an "&", a single "&" marks the accelerator.
  static QString Shown(const QAction* aItem) {
    const QString text = aItem->text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // The inner ++i steps over a "&" onto the character it belongs to, which is then copied as
      // it is. "A&&B" becomes "A&B" and "&Open" becomes "Open". A lone "&" at the end is dropped,
      // as nothing follows it.
      if (text[i] == u'&' && ++i >= text.size()) break;
      shown += text[i];
    }
    return shown;
  }
  // The items of a menu as the user reads them; "-" for a separator.
  static QStringList Items(const QMenu* aMenu) {
    QStringList texts;
    for (const QAction* a : aMenu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : Shown(a));
    return texts;
  }
  static void Click(QMenu* aMenu, const QString& aItem) {
    for (QAction* a : aMenu->actions())
      if (Shown(a) == aItem) {
        // If the item opens a modal window, the click returns only after that window is closed. An
        // answer to it must therefore be arranged with WhenShown beforehand.
        QTest::mouseClick(aMenu, Qt::LeftButton, {}, aMenu->actionGeometry(a).center());
        return;
      }
    ADD_FAILURE() << "no item " << aItem.toStdString();
    aMenu->close();
  }
  void ClickRow(int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    QTreeView* const view = Dialog->WordListView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, aModifiers,
                      view->visualRect(view->model()->index(aRow, 0)).center());
  }
  QStringList AddendumWords(const QString& aName) const {
    QStringList words = Addenda->FindAddendum(aName)->Entries();
    // Entries starts with the header lines, which are cut off by their number so that only the
    // words remain.
    words.erase(words.begin(), words.begin() + TVtAddendumFile::HeaderLines().size());
    return words;
  }
  QStringList WordsOnDisk(const QString& aName) const {
    const QString file = Dir + u'/' + kBase + aName + QStringLiteral(".txt");
    // The byte order mark goes first, so that the first header line starts with "#" and is dropped
    // with the other comment lines. The line end after the last word leaves an empty string, which
    // is removed as well.
    QStringList lines = QString::fromUtf8(testenv::ReadFile(file)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    lines.removeIf([](const QString& l) { return l.startsWith(u'#'); });
    return lines;
  }
  // Gives one target per instance, so a segment that holds the word twice is listed twice. A word
  // that has left the list gives an empty result.
  QStringList TargetsOf(const QString& aWord) const {
    QStringList targets;
    const int i = Dialog->UnknownWords().IndexOfText(aWord);
    if (i < 0) return targets;
    for (const TSegmentData* s : Dialog->UnknownWords().At(i)->Data()) targets << s->Target();
    return targets;
  }

  QString Dir;
  std::unique_ptr<TVtAddendumFilesList> Addenda;
  std::unique_ptr<TRun> Run;
  std::unique_ptr<TSpellerConfirmDialog> Dialog;
};

const QStringList kTargets = {QStringLiteral("een fout hier"), QStringLiteral("fout fout en huis"),
                              QStringLiteral("de NAVO en vaut"), QStringLiteral("huis")};
const QStringList kUnknown = {QStringLiteral("fout"), QStringLiteral("huis"), QStringLiteral("NAVO"),
                              QStringLiteral("vaut")};

TEST_F(ConfirmDialogAddendaTest, EachActiveAddendumHasAnItemBeforeManageAddendums) {
  auto& d = Open(kTargets, kUnknown);
  // Juridisch is missing here because it is inactive. Only the last four items are compared, so
  // the commands above them do not matter to this test.
  const QStringList tail = {QStringLiteral("-"), QStringLiteral("Add to addendum: Medisch"),
                            QStringLiteral("Add to addendum: A&B"), QStringLiteral("Manage Addendums...")};
  for (QAbstractScrollArea* list :
       {static_cast<QAbstractScrollArea*>(d.WordListView()), static_cast<QAbstractScrollArea*>(d.ExcludedListBox())}) {
    for (int opening = 0; opening < 2; ++opening) {  // rebuilt, not added to, at each opening
      QMenu* const menu = OpenMenu(list);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(Items(menu).mid(Items(menu).size() - 4), tail);
      // The "&" of a name is shown as it is and makes no accelerator.
      for (const QAction* a : menu->actions()) {
        if (!Shown(a).startsWith(QStringLiteral("Add to addendum: "))) continue;
        // A caption with "A&B" would make B an accelerator and hide the "&", so the name has to be
        // written as "A&&B".
        EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty()) << a->text().toStdString();
      }
      menu->close();
    }
  }
  for (int i = 0; i < Addenda->AddendumCount(); ++i) Addenda->GetAddendum(i)->SetIsActive(false);
  QMenu* const menu = OpenMenu(d.WordListView());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Items(menu).mid(Items(menu).size() - 2),
            (QStringList{QStringLiteral("-"), QStringLiteral("Manage Addendums...")}));
  menu->close();
}

TEST_F(ConfirmDialogAddendaTest, AWordOfOneFormIsAddedWithoutAskingAndLeavesTheReview) {
  auto& d = Open(kTargets, kUnknown);
  const int row = d.UnknownWords().IndexOfText(QStringLiteral("vaut"));
  ClickRow(row);
  bool asked = false;
  QTimer watch;
  // A question would come as a modal window with an event loop of its own inside the click below,
  // and this timer would fire in that loop. Once true, asked stays true.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    asked = asked || qobject_cast<TAddendumWordsSelectDialog*>(QApplication::activeModalWidget());
  });
  watch.start(1);
  Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: Medisch"));
  watch.stop();
  EXPECT_FALSE(asked);
  EXPECT_EQ(d.UnknownWords().IndexOfText(QStringLiteral("vaut")), -1);
  EXPECT_EQ(d.WordListView()->model()->rowCount(), 3);
  // The entries in memory and the file are both checked, so the command itself has to save and may
  // not leave that for later.
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList{QStringLiteral("vaut")});
  EXPECT_EQ(WordsOnDisk(QStringLiteral("Medisch")), QStringList{QStringLiteral("vaut")});
  // OK neither reports nor remembers it.
  d.StoreResults();
  EXPECT_FALSE(TextsOf(Run->Confirmed).contains(QStringLiteral("vaut")));
  EXPECT_FALSE(TextsOf(Run->Discarded).contains(QStringLiteral("vaut")));
}

// For each cause the test spoils the folder, tries to add a word, checks that the dialog and the
// addendum are as before, repairs the folder and repeats the command with success. A round must
// leave Medisch empty and the folder usable, since the next cause starts from there.
TEST_F(ConfirmDialogAddendaTest, AFailedSaveIsReportedOnceAndTheWordStaysInTheList) {
  const QString file = QDir::toNativeSeparators(Dir + u'/' + kBase + QStringLiteral("Medisch.txt"));
  const QString elsewhere = testenv::FreshDir(QStringLiteral("elsewhere"));
  enum TCause { ReadOnly, DiskFull, FolderDeleted, FolderSwappedForALink, NoFolder };
  // The system's wording is asked for at run time, so the expected text does not depend on the C
  // library or its language.
  const std::vector<std::pair<TCause, QString>> causes = {
      {ReadOnly, QString::fromLocal8Bit(std::strerror(EACCES))},
      {DiskFull, QString::fromLocal8Bit(std::strerror(ENOSPC))},
      {FolderDeleted, QString::fromLocal8Bit(std::strerror(ENOENT))},
      {FolderSwappedForALink, QStringLiteral("The folder has been replaced by another since it was chosen")},
      {NoFolder, QStringLiteral("No addendum folder is set.")},
  };
  for (const auto& [cause, reason] : causes) {
    SCOPED_TRACE(reason.toStdString());
    std::optional<testenv::ScopedReadOnlyFolder> readOnly;
    switch (cause) {
      case ReadOnly: readOnly.emplace(Dir); break;
      // A limit this small makes the save fail, and the message must give the reason of a full
      // disk.
      case DiskFull: SetAddendumWriteLimitForTesting(10); break;
      case FolderDeleted: ASSERT_TRUE(QDir(Dir).removeRecursively()); break;
      case FolderSwappedForALink:
        // The path still exists after these two steps, but it is now a link to another folder. A
        // check that the folder exists would therefore not be enough to stop the save.
        ASSERT_TRUE(QDir().rename(Dir, Dir + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::link(elsewhere, Dir));
        break;
      case NoFolder:
        platform::WriteSetting(QStringLiteral("AddendumsDir"), QString());
        // Made anew while the setting is empty, so this list has no folder. It also starts without
        // addenda and needs Medisch again for the menu item to exist.
        Addenda = std::make_unique<TVtAddendumFilesList>(kBase);
        Addenda->AddAddendum(QStringLiteral("Medisch"));
        break;
    }
    QStringList messages;
    platform::SetMessageHandler([&](const QString& aCaption, const QString& aText, platform::MessageKind) {
      messages << aCaption + QStringLiteral(": ") + aText;
    });
    auto& d = Open(kTargets, kUnknown);
    ClickRow(d.UnknownWords().IndexOfText(QStringLiteral("fout")));
    Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: Medisch"));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("Velto Zorvik SpellChecker: The addendum file could not be saved.")))
        << messages[0].toStdString();
    // Without a folder there is no full path to show, so the bare file name is expected.
    EXPECT_TRUE(messages[0].contains(cause == NoFolder ? QStringLiteral("Test.Medisch.txt") : file))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(reason)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral("The words were not added to the addendum \"Medisch\" and stay in the list.")));
    // Not learnt: the word and its instances stay, the addendum holds nothing new.
    EXPECT_EQ(TargetsOf(QStringLiteral("fout")), (QStringList{kTargets[0], kTargets[1], kTargets[1]}));
    EXPECT_EQ(d.WordListView()->model()->rowCount(), 4);
    EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList());
    // The word must be taken back in memory too. An addendum still marked as changed could write
    // it at a later save, after the user was told that it was not added.
    EXPECT_FALSE(Addenda->FindAddendum(QStringLiteral("Medisch"))->IsDirty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing is written where the link points";

    // The dialog goes first because it reaches, through the run, the addenda that may be replaced
    // below.
    Dialog.reset();
    readOnly.reset();
    SetAddendumWriteLimitForTesting(-1);
    if (cause == FolderSwappedForALink) {
      // Removes the link itself and not the folder it points to, which frees the name for the real
      // folder to be moved back.
      ASSERT_TRUE(QFile::remove(Dir));
      ASSERT_TRUE(QDir().rename(Dir + QStringLiteral(".moved"), Dir));
    }
    QDir().mkpath(Dir);
    // Both cases get a new list with Medisch in it. The setting is written before the list is
    // made, so that the list finds the folder.
    if (cause == FolderDeleted || cause == NoFolder) {
      platform::WriteSetting(QStringLiteral("AddendumsDir"), Dir);
      Addenda = std::make_unique<TVtAddendumFilesList>(kBase);
      Addenda->AddAddendum(QStringLiteral("Medisch"));
    }
    // Once the file can be written, the same command saves the word.
    messages.clear();
    auto& again = Open(kTargets, kUnknown);
    ClickRow(again.UnknownWords().IndexOfText(QStringLiteral("fout")));
    Click(OpenMenu(again.WordListView()), QStringLiteral("Add to addendum: Medisch"));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(again.UnknownWords().IndexOfText(QStringLiteral("fout")), -1);
    EXPECT_EQ(WordsOnDisk(QStringLiteral("Medisch")), QStringList{QStringLiteral("fout")});
    // The file is removed before Refresh reads the addendum again, so the word saved in this round
    // is gone when the next cause expects an empty Medisch.
    QFile::remove(Dir + u'/' + kBase + QStringLiteral("Medisch.txt"));
    Dialog.reset();
    Addenda->FindAddendum(QStringLiteral("Medisch"))->Refresh();
  }
}

TEST_F(ConfirmDialogAddendaTest, LongAddendumNamesAreShortenedInTheMenuWithTheWholeNameAsTip) {
  // The parts that tell names apart stand at both ends with 150 letters between them, so
  // shortening in the middle can be told from cutting off the end.
  const QString name = QStringLiteral("Woorden uit de jaarverslagen van de afdeling ") + QString(150, u'x') +
                       QStringLiteral(" tot en met het laatste kwartaal");
  Addenda->AddAddendum(name);
  auto& d = Open(kTargets, kUnknown);
  QMenu* const menu = OpenMenu(d.WordListView());
  ASSERT_NE(menu, nullptr);
  const QAction* item = nullptr;
  // The caption no longer holds the whole name, so the item is found by its tip.
  for (const QAction* a : menu->actions())
    if (a->toolTip() == name) item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Shown(item).startsWith(QStringLiteral("Add to addendum: Woorden uit")));
  EXPECT_TRUE(Shown(item).endsWith(QStringLiteral("laatste kwartaal")));
  EXPECT_TRUE(Shown(item).contains(QChar(0x2026)));
  // QMenu shows no tool tips unless this is switched on.
  EXPECT_TRUE(menu->toolTipsVisible());
  // The menu stays a menu, not a bar across the screen (beside its column of shortcut keys).
  const QFontMetrics fm(menu->font());
  EXPECT_LT(menu->sizeHint().width(),
            fm.averageCharWidth() * 90 + fm.horizontalAdvance(QStringLiteral("Ctrl+Shift+Right")));
  menu->close();
}

TEST_F(ConfirmDialogAddendaTest, AWordOfTwoFormsAddsOnlyTheTickedOnes) {
  const QStringList targets = {QStringLiteral("Brelox staat hier"), QStringLiteral("hier brelox"),
                               QStringLiteral("nog Brelox en brelox"), QStringLiteral("ook Brelox")};
  const QStringList unknown = {QStringLiteral("Brelox"), QStringLiteral("brelox")};
  // Cancel runs first because it leaves the addendum empty, which is what the second round has to
  // start from.
  for (const bool cancel : {true, false}) {
    auto& d = Open(targets, unknown);
    ASSERT_EQ(d.UnknownWords().Count(), 1);
    const QString word = d.UnknownWords().At(0)->Text();
    const QStringList before = TargetsOf(word);
    QStringList shown;
    // Set up before the click that opens the window, because that click does not return until the
    // window is closed. The same form is unticked in both rounds, so Cancel is tested with a
    // changed choice.
    WhenShown<TAddendumWordsSelectDialog>([&](TAddendumWordsSelectDialog& select) {
      QListWidget* const view = select.ListView();
      for (int i = 0; i < view->count(); ++i) {
        // Each line is noted before its own box is changed, so shown tells that both forms start
        // ticked.
        shown << (view->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                     view->item(i)->text();
        if (view->item(i)->text() == QStringLiteral("Brelox")) {
          // Space toggles the current item, so the row is made current first.
          view->setCurrentRow(i);
          QTest::keyClick(view, Qt::Key_Space);
        }
      }
      QTest::mouseClick(
          select.findChild<QPushButton*>(cancel ? QStringLiteral("CancelButton") : QStringLiteral("OKButton")),
          Qt::LeftButton);
    });
    ClickRow(0);
    QTest::keyClick(d.WordListView(), Qt::Key_Up, Qt::ControlModifier);  // Next Instance: the second
    d.MainActionListUpdate();
    EXPECT_EQ(d.findChild<QTextEdit*>(QStringLiteral("TargetSegmentEdit"))->toPlainText(), before[1]);
    Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: Medisch"));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("[x] Brelox"), QStringLiteral("[x] brelox")}));
    if (cancel) {
      EXPECT_EQ(TargetsOf(word), before);
      EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList());
    } else {
      // Only the small-letter form goes in; the word keeps the instances with the capitalised one.
      EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList{QStringLiteral("brelox")});
      EXPECT_EQ(WordsOnDisk(QStringLiteral("Medisch")), QStringList{QStringLiteral("brelox")});
      QStringList kept = before;
      // Drops just "hier brelox", the one target without the capitalised form. The target with
      // both forms stays, although its small-letter form has been added.
      kept.removeIf([](const QString& t) { return !t.contains(QStringLiteral("Brelox")); });
      EXPECT_EQ(TargetsOf(word), kept);
      EXPECT_EQ(kept.size(), before.size() - 1);
      // The segment pane shows the second instance as it is now, not the one it showed before.
      ClickRow(0);
      d.MainActionListUpdate();
      EXPECT_EQ(d.findChild<QTextEdit*>(QStringLiteral("TargetSegmentEdit"))->toPlainText(), kept[1]);
    }
    Dialog.reset();
  }
}

// "BRELOX" is a row of its own beside "brelox" (words in capitals keep their case): adding one row
// offers and adds only that row's forms, even where both stand in one segment.
TEST_F(ConfirmDialogAddendaTest, AddingAWordLeavesTheRowOfItsCapitalsAlone) {
  auto& d = Open({QStringLiteral("de brelox werkt, ook de BRELOX"), QStringLiteral("Brelox hier")},
                 {QStringLiteral("brelox"), QStringLiteral("Brelox"), QStringLiteral("BRELOX")});
  QStringList sorted = LeftTexts(d);
  sorted.sort();
  ASSERT_EQ(sorted, (QStringList{QStringLiteral("BRELOX"), QStringLiteral("brelox")}));
  QTreeView* const view = d.WordListView();
  const auto rowOf = [view](const QString& aText) {
    for (int r = 0; r < view->model()->rowCount(); ++r)
      if (view->model()->index(r, 0).data().toString() == aText) return r;
    return -1;
  };
  QStringList offered;
  WhenShown<TAddendumWordsSelectDialog>([&](TAddendumWordsSelectDialog& select) {
    for (int i = 0; i < select.ListView()->count(); ++i) offered << select.ListView()->item(i)->text();
    QTest::mouseClick(select.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
  });
  ClickRow(rowOf(QStringLiteral("brelox")));
  Click(OpenMenu(view), QStringLiteral("Add to addendum: Medisch"));
  offered.sort();
  // (asserted: a wrong offer would leave the second step waiting on an unanswered window)
  ASSERT_EQ(offered, (QStringList{QStringLiteral("Brelox"), QStringLiteral("brelox")}));
  QStringList added = AddendumWords(QStringLiteral("Medisch"));
  added.sort();
  EXPECT_EQ(added, (QStringList{QStringLiteral("Brelox"), QStringLiteral("brelox")}));
  ASSERT_EQ(LeftTexts(d), QStringList{QStringLiteral("BRELOX")});
  // This segment holds both spellings. Its "brelox" has been added, and it must still count for
  // the row in capitals.
  EXPECT_EQ(TargetsOf(QStringLiteral("BRELOX")), QStringList{QStringLiteral("de brelox werkt, ook de BRELOX")});

  // The capitals' row has one form: it goes in without a question.
  ClickRow(rowOf(QStringLiteral("BRELOX")));
  Click(OpenMenu(view), QStringLiteral("Add to addendum: Medisch"));
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")).size(), 3);
  EXPECT_TRUE(AddendumWords(QStringLiteral("Medisch")).contains(QStringLiteral("BRELOX")));
  EXPECT_TRUE(LeftTexts(d).isEmpty());
}

TEST_F(ConfirmDialogAddendaTest, CancelForOneWordGoesOnWithTheNextSelectedWord) {
  auto& d = Open({QStringLiteral("Brelox en vaut"), QStringLiteral("brelox hier")},
                 {QStringLiteral("Brelox"), QStringLiteral("brelox"), QStringLiteral("vaut")});
  ASSERT_EQ(d.UnknownWords().Count(), 2);
  // Which spelling stands for the joined row is not assumed: it is whichever row text is not
  // "vaut".
  const QString twoForms = d.UnknownWords().At(0)->Text() == QStringLiteral("vaut") ? d.UnknownWords().At(1)->Text()
                                                                                    : d.UnknownWords().At(0)->Text();
  WhenShown<TAddendumWordsSelectDialog>(
      [](TAddendumWordsSelectDialog& select) { QTest::keyClick(&select, Qt::Key_Escape); });
  ClickRow(0);
  ClickRow(1, Qt::ControlModifier);
  Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: Medisch"));
  EXPECT_EQ(LeftTexts(d), QStringList{twoForms});
  EXPECT_EQ(TargetsOf(twoForms).size(), 2);
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList{QStringLiteral("vaut")});
}

// Reports one word for every segment, whatever the target holds.
class TOneWordSpeller : public TFakeSpeller {
public:
  explicit TOneWordSpeller(QString aWord) : TFakeSpeller({}), Word(std::move(aWord)) {}
  // Ignores the segment and reports Word once through the callback, so the dialog is given a word
  // that the text need not hold as a word of its own.
  int Check(const TSegmentData&, TZVSpellerOptions, int& aTotalWords, const TProc& aProc) override {
    aTotalWords = 1;
    aProc(Word);
    return 1;
  }
  QString Word;
};

TEST_F(ConfirmDialogAddendaTest, AWordFoundOnlyInsideLongerWordsIsAddedAsItIs) {
  // NAVO stands only inside NAVOS, xNAVO and NAVO2, so these targets hold no whole-word form of
  // it. The word as the speller reported it then has to be added.
  auto& d = Open({QStringLiteral("de NAVOS hier"), QStringLiteral("xNAVO"), QStringLiteral("NAVO2")}, {},
                 std::make_shared<TOneWordSpeller>(QStringLiteral("NAVO")));
  ASSERT_EQ(LeftTexts(d), QStringList{QStringLiteral("NAVO")});
  ClickRow(0);
  Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: Medisch"));
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList{QStringLiteral("NAVO")});
  EXPECT_EQ(d.UnknownWords().Count(), 0);
}

TEST_F(ConfirmDialogAddendaTest, SelectedWordsGoBottomUpAndTheCurrentRowFollows) {
  // Left list by count: fout (3), huis (2), then NAVO and vaut (1 each).
  struct TCase {
    // Rows in ascending order: the first is clicked plainly, the others with Ctrl. The expected
    // list is built by removing them from the last to the first, so the smaller indexes stay
    // valid.
    std::vector<int> Rows;
    // The row that is current afterwards. For rows 1 and 2 it is row 1, the word that stood at 3.
    // For rows 0 and 3 it is row 0, the word that stood at 1. For rows 2 and 3 nothing follows, so
    // it is the new last row, 1.
    int Current;
  };
  for (const TCase& c : {TCase{{1, 2}, 1}, TCase{{0, 3}, 0}, TCase{{2, 3}, 1}}) {
    auto& d = Open(kTargets, kUnknown);
    const QStringList before = LeftTexts(d);
    ClickRow(c.Rows[0]);
    for (size_t i = 1; i < c.Rows.size(); ++i) ClickRow(c.Rows[i], Qt::ControlModifier);
    Click(OpenMenu(d.WordListView()), QStringLiteral("Add to addendum: A&B"));
    QStringList expected = before;
    QStringList added;
    for (auto it = c.Rows.rbegin(); it != c.Rows.rend(); ++it) {
      added << before[*it];
      expected.removeAt(*it);
    }
    EXPECT_EQ(LeftTexts(d), expected);
    EXPECT_EQ(AddendumWords(QStringLiteral("A&B")), added);  // bottom-up
    EXPECT_EQ(d.WordListView()->currentIndex().row(), c.Current);
    Dialog.reset();
    // A fresh folder holds no addenda, so the words of this case are gone and "A&B" has to be
    // added again for the next one.
    Addenda->SetBaseDir(testenv::FreshDir(QStringLiteral("again")));
    Addenda->AddAddendum(QStringLiteral("A&B"));
  }
}

TEST_F(ConfirmDialogAddendaTest, WordsOfTheRightListLeaveItToo) {
  auto& d = Open(kTargets, kUnknown);
  d.DiscardWord(QStringLiteral("vaut"));
  d.DiscardWord(QStringLiteral("NAVO"));
  d.DiscardWord(QStringLiteral("huis"));
  QListWidget* const right = d.ExcludedListBox();
  // Clears whatever the three moves left selected, so that exactly vaut and NAVO are selected
  // below.
  right->clearSelection();
  for (int i = 0; i < right->count(); ++i)
    right->item(i)->setSelected(right->item(i)->text() != QStringLiteral("huis"));
  Click(OpenMenu(right), QStringLiteral("Add to addendum: Medisch"));
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("huis")});
  EXPECT_EQ(right->currentRow(), 0);
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), (QStringList{QStringLiteral("vaut"), QStringLiteral("NAVO")}));
  // With nothing selected the item does nothing.
  right->clearSelection();
  Click(OpenMenu(right), QStringLiteral("Add to addendum: Medisch"));
  EXPECT_EQ(d.RightListTexts(), QStringList{QStringLiteral("huis")});
}

TEST_F(ConfirmDialogAddendaTest, ManageAddendumsThenReadsChangedFilesAgain) {
  auto& d = Open(kTargets, kUnknown);
  const QString file = Dir + u'/' + kBase + QStringLiteral("Medisch.txt");
  QStringList shown;
  WhenShown<TManageAddendumsDialog>([&](TManageAddendumsDialog& manage) {
    for (int i = 0; i < manage.AddendumList()->topLevelItemCount(); ++i)
      shown << manage.AddendumList()->topLevelItem(i)->text(0);
    // Another program writes the file while the window is open.
    testenv::WriteFile(file, "\xEF\xBB\xBF# Addendum file for Velto Zorvik Spell Checker\r\n#\r\nbloeddruk\r\n");
    QTest::keyClick(&manage, Qt::Key_Return);
  });
  d.Action(ActionManageAddendums)->trigger();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Medisch"), QStringLiteral("Juridisch"), QStringLiteral("A&B")}));
  EXPECT_EQ(AddendumWords(QStringLiteral("Medisch")), QStringList{QStringLiteral("bloeddruk")});
}

TEST_F(ConfirmDialogAddendaTest, SetAddendumFolderStoresTheFolderOnOkOnly) {
  auto& d = Open(kTargets, kUnknown);
  const QString other = testenv::FreshDir(QStringLiteral("other")) + QStringLiteral("/sub");
  // Escape comes first: it must leave everything as it was, so the OK round finds the same preset.
  for (const bool ok : {false, true}) {
    QString preset;
    WhenShown<TAddendumsDirDialog>([&](TAddendumsDirDialog& folder) {
      preset = folder.AddendumDirEdit()->text();
      folder.AddendumDirEdit()->selectAll();
      QTest::keyClicks(folder.AddendumDirEdit(), other);
      QTest::keyClick(&folder, ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    d.Action(ActionAddendumsDir)->trigger();
    // Shown and stored as the system writes paths (backslashes on Windows).
    EXPECT_EQ(preset, QDir::toNativeSeparators(Dir + u'/'));
    EXPECT_EQ(Addenda->BaseDir(), ok ? other : Dir + u'/');
    // After Escape the setting still has no closing slash, just as SetUp wrote it, while BaseDir
    // has one. The folder was therefore not written back.
    EXPECT_EQ(platform::ReadSetting(QStringLiteral("AddendumsDir")).toString(),
              ok ? QDir::toNativeSeparators(other) : Dir);
  }
  // The new folder holds no list file: no addenda.
  EXPECT_EQ(Addenda->AddendumCount(), 0);
}

TEST_F(ConfirmDialogAddendaTest, NoUserDataFolderForTheProposalIsReportedAndChangesNothing) {
  auto& d = Open(kTargets, kUnknown);
  Addenda->SetBaseDir(QString());
  const QString dataHome = testenv::FreshDir(QStringLiteral("data"));
  // A plain file already has the name of the folder to be made, so making the folder fails
  // whatever rights the test runs with.
  testenv::WriteFile(dataHome + QStringLiteral("/Velto"), "a file where the folder should be");
  // Held in an optional so that the environment can be restored before the checks and not only at
  // the end of the test.
  std::optional<testenv::ScopedEnv> env(std::in_place);
  env->Set("XDG_DATA_HOME", QFile::encodeName(dataHome).constData());
  // Drops what was found under the earlier environment, so that the data folder is looked up anew.
  // The same is done once the environment is restored, or later tests could go on with the failed
  // lookup.
  TShared::ResetForTesting();
  QStringList messages;
  platform::SetMessageHandler([&](const QString& aCaption, const QString& aText, platform::MessageKind) {
    messages << aCaption + QStringLiteral(": ") + aText;
  });
  d.Action(ActionAddendumsDir)->trigger();
  env.reset();
  TShared::ResetForTesting();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Velto Zorvik SpellChecker: Cannot create UserData directory")});
  EXPECT_EQ(Addenda->BaseDir(), QString());
  EXPECT_TRUE(d.isVisible());
}

}  // namespace
