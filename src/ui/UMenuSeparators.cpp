#include "ui/UMenuSeparators.h"

#include <QAction>
#include <QMenu>

void HideRedundantSeparators(QMenu& aMenu) {
  // A separator is shown only when a visible item stands before it and another one after it; of
  // several in a row the first such one stays.
  QAction* pending = nullptr;
  bool itemBefore = false;
  for (QAction* action : aMenu.actions()) {
    if (action->isSeparator()) {
      if (itemBefore && !pending) pending = action;
      else action->setVisible(false);
      continue;
    }
    if (!action->isVisible()) continue;
    if (pending) {
      pending->setVisible(true);
      pending = nullptr;
    }
    itemBefore = true;
  }
  if (pending) pending->setVisible(false);
}

void KeepSeparatorsTidy(QMenu* aMenu) {
  QObject::connect(aMenu, &QMenu::aboutToShow, aMenu, [aMenu] { HideRedundantSeparators(*aMenu); });
}
