#pragma once
// The review dialog's menus: the main menu, the window background's context menu, the menus of
// the two "▼" buttons and the context menus of the two word lists, whose verb items follow the
// working mode.

#include "model/UZVSpellerClasses.h"

#include <QKeyCombination>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TReviewCommands;

class TReviewMenus : public QObject {
  Q_OBJECT
public:
  TReviewMenus(QWidget* aOwner, TReviewCommands& aCommands);

  QMenuBar* MenuBar() const { return FMenuBar; }
  QMenu* BackgroundMenu() const { return FBackgroundMenu; }
  QMenu* DiscardMenu() const { return FDiscardMenu; }
  QMenu* AcceptMenu() const { return FAcceptMenu; }
  QMenu* LeftListMenu() const { return FLeft.Menu; }
  QMenu* RightListMenu() const { return FRight.Menu; }

  // The verbs of the list menus for aMode; the left list's rule-based commands and its verb
  // submenu show only in wmDiscard.
  void UpdateModeCaptions(TWorkingMode aMode);

private:
  // One word list's context menu.
  struct TListMenu {
    QMenu* Menu = nullptr;
    QAction* SelectionItem = nullptr;  // verb + "Selected Words"
    QAction* AllItem = nullptr;        // verb + "All Words"
    QMenu* VerbMenu = nullptr;
    QMenu* ExportMenu = nullptr;
  };
  QMenu* NewMoveMenu(bool aDiscard);
  TListMenu NewListMenu(bool aLeft);
  QAction* ItemFor(QMenu* aMenu, QAction* aAction, QKeyCombination aKeys);

  QWidget* FOwner;
  TReviewCommands& FCommands;
  QMenuBar* FMenuBar = nullptr;
  QMenu* FBackgroundMenu = nullptr;
  QMenu* FDiscardMenu = nullptr;
  QMenu* FAcceptMenu = nullptr;
  TListMenu FLeft;
  TListMenu FRight;
};
