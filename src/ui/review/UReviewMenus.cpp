/*
 * Builds the dialog's menus once, mostly from the QAction objects that TReviewCommands owns the
 * table of, so a change to a command shows in each menu that holds it. The word lists' first two
 * items are separate actions that forward to a command, because their captions carry a verb.
 * Submenus that need an enabling rule are registered with TReviewCommands and change with its
 * Update. UpdateModeCaptions must run after construction and at each change of mode, as it
 * supplies the verbs and hides what the mode does not offer.
 */
#include "ui/review/UReviewMenus.h"

#include "ui/UMenuSeparators.h"
#include "ui/review/UReviewCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// aCommands is kept as a reference and must outlive this object; its actions must exist already,
// since the menus take them here. The menus are children of aOwner or of one another, not of this
// object.
TReviewMenus::TReviewMenus(QWidget* aOwner, TReviewCommands& aCommands)
    : QObject(aOwner), FOwner(aOwner), FCommands(aCommands) {
  const auto act = [this](TReviewAction a) { return FCommands.Action(a); };

  FMenuBar = new QMenuBar(aOwner);
  FMenuBar->setObjectName(QStringLiteral("MainMenu"));
  // The menus' mnemonics leave Alt+A, Alt+D and Alt+U to the exclusions' buttons and the label of
  // the left list.
  QMenu* const addendums = FMenuBar->addMenu(QStringLiteral("Adde&ndums"));
  addendums->addAction(act(ActionManageAddendums));
  QMenu* const settings = FMenuBar->addMenu(QStringLiteral("&Settings"));
  settings->addAction(act(ActionExclusions));
  settings->addAction(act(ActionLayoutSwapWorkingMode));
  settings->addAction(act(ActionAddendumsDir));
  QMenu* const help = FMenuBar->addMenu(QStringLiteral("&Help"));
  help->addAction(act(ActionHelpHelp));
  help->addAction(act(ActionHelpAbout));

  FBackgroundMenu = new QMenu(aOwner);
  FBackgroundMenu->setObjectName(QStringLiteral("BackgroundMenu"));
  FBackgroundMenu->addAction(act(ActionInstancePrevious));
  FBackgroundMenu->addAction(act(ActionInstanceNext));
  FBackgroundMenu->addSeparator();
  FBackgroundMenu->addAction(act(ActionLayoutIncFontSize));
  FBackgroundMenu->addAction(act(ActionLayoutDecFontSize));
  FBackgroundMenu->addSeparator();
  FBackgroundMenu->addAction(act(ActionLayoutSwapWorkingMode));

  FDiscardMenu = NewMoveMenu(true);
  FAcceptMenu = NewMoveMenu(false);
  FLeft = NewListMenu(true);
  // The four menus have to be made before the loop below, which finds menus as descendants of
  // aOwner, submenus included; one made later would miss the separator handling.
  FRight = NewListMenu(false);
  // Items come and go with the working mode and the addenda: no menu shows a stray separator.
  for (QMenu* menu : aOwner->findChildren<QMenu*>()) KeepSeparatorsTidy(menu);
}

// The menu of a "▼" button.
QMenu* TReviewMenus::NewMoveMenu(bool aDiscard) {
  auto* const menu = new QMenu(FOwner);
  menu->setObjectName(aDiscard ? QStringLiteral("DiscardMenu") : QStringLiteral("AcceptMenu"));
  // Takes the commands in pairs and adds the one for this menu's side, which keeps the two menus
  // in the same order.
  const auto add = [&](TReviewAction aDiscardAction, TReviewAction aAcceptAction) {
    menu->addAction(FCommands.Action(aDiscard ? aDiscardAction : aAcceptAction));
  };
  add(ActionDiscardSelection, ActionAcceptSelection);
  add(ActionDiscardAll, ActionAcceptAll);
  menu->addSeparator();
  // In the discard menu these three are the commands that UpdateModeCaptions hides outside
  // wmDiscard; the accept menu keeps its own.
  add(ActionDiscardUpper, ActionAcceptUpper);
  add(ActionDiscardUpperInSource, ActionAcceptUpperInSource);
  add(ActionDiscardAbbreviations, ActionAcceptAbbreviations);
  return menu;
}

// A menu item under its own caption that runs aAction and follows its enabled and visible state.
// It shows aKeys, the key that runs aAction from either list, and answers to it while its menu is
// open (only there: the list's own shortcut stays the one key of the window).
QAction* TReviewMenus::ItemFor(QMenu* aMenu, QAction* aAction, QKeyCombination aKeys) {
  // The caption is only a first value: follow does not copy the text, so a later setText on the
  // item lasts when aAction changes.
  QAction* const item = aMenu->addAction(aAction->text());
  item->setShortcut(QKeySequence(aKeys));
  item->setShortcutContext(Qt::WidgetShortcut);
  // Goes through aAction instead of holding work of its own, so whatever Bind attached to the
  // command runs from here too.
  connect(item, &QAction::triggered, aAction, &QAction::trigger);
  const auto follow = [item, aAction] {
    item->setEnabled(aAction->isEnabled());
    item->setVisible(aAction->isVisible());
  };
  // QAction::changed reports later changes only, so the present state is copied once by hand.
  follow();
  // With item as the context, the connection ends with the item and follow cannot run on a deleted
  // one.
  connect(aAction, &QAction::changed, item, follow);
  return item;
}

// Builds either list's menu from one sequence of steps; aLeft picks the discard or the accept
// command of each pair, while the instance, layout and addendum commands are the same objects in
// both menus.
TReviewMenus::TListMenu TReviewMenus::NewListMenu(bool aLeft) {
  const auto act = [this](TReviewAction a) { return FCommands.Action(a); };
  const auto side = [aLeft](TReviewAction aDiscardAction, TReviewAction aAcceptAction) {
    return aLeft ? aDiscardAction : aAcceptAction;
  };
  TListMenu m;
  m.Menu = new QMenu(FOwner);
  m.Menu->setObjectName(aLeft ? QStringLiteral("WordListPopup") : QStringLiteral("ExcludedPopup"));
  // These keys repeat the move rows of kListShortcuts and must change together with them: the left
  // menu shows Ctrl+Right for ActionDiscardSelection, the right one Ctrl+Left for
  // ActionAcceptSelection.
  const Qt::Key arrow = aLeft ? Qt::Key_Right : Qt::Key_Left;
  m.SelectionItem = ItemFor(m.Menu, act(side(ActionDiscardSelection, ActionAcceptSelection)), Qt::CTRL | arrow);
  m.AllItem = ItemFor(m.Menu, act(side(ActionDiscardAll, ActionAcceptAll)), Qt::CTRL | Qt::SHIFT | arrow);
  // The title stays empty until UpdateModeCaptions sets the verb. The commands inside need no verb
  // in their captions, so they are added directly and not through ItemFor.
  m.VerbMenu = m.Menu->addMenu(QString());
  m.VerbMenu->addAction(act(side(ActionDiscardUpper, ActionAcceptUpper)));
  m.VerbMenu->addAction(act(side(ActionDiscardUpperInSource, ActionAcceptUpperInSource)));
  m.VerbMenu->addAction(act(side(ActionDiscardAbbreviations, ActionAcceptAbbreviations)));
  // A submenu's own action is not in the command table, so it is registered here, with the rule
  // that its three commands have there; it is then disabled together with them.
  FCommands.Follow(m.VerbMenu->menuAction(), aLeft ? TEnableRule::LeftHasWords : TEnableRule::RightHasEntries);
  m.Menu->addSeparator();
  m.Menu->addAction(act(ActionInstancePrevious));
  m.Menu->addAction(act(ActionInstanceNext));
  m.Menu->addSeparator();
  m.ExportMenu = m.Menu->addMenu(QStringLiteral("Export"));
  m.ExportMenu->addAction(act(side(ActionDiscardOpenMSWord, ActionAcceptOpenMSWord)));
  m.ExportMenu->addAction(act(side(ActionDiscardOpenMSExcel, ActionAcceptOpenMSExcel)));
  m.ExportMenu->addSeparator();
  m.ExportMenu->addAction(act(side(ActionDiscardCopy, ActionAcceptCopy)));
  // The left exports depend on UnknownWords, not on LeftHasWords, so this submenu can be enabled
  // while the verb submenu above is not.
  FCommands.Follow(m.ExportMenu->menuAction(), aLeft ? TEnableRule::UnknownWords : TEnableRule::RightHasEntries);
  QMenu* const settings = m.Menu->addMenu(QStringLiteral("Settings"));
  settings->addAction(act(ActionLayoutIncFontSize));
  settings->addAction(act(ActionLayoutDecFontSize));
  settings->addSeparator();
  settings->addAction(act(ActionLayoutSwapWorkingMode));
  settings->addSeparator();
  settings->addAction(act(ActionAddendumsDir));
  m.Menu->addSeparator();
  m.Menu->addAction(act(ActionManageAddendums));
  return m;
}

// Can be called any number of times: each caption is put together anew from the command's own
// text, which stays without a verb. ActionDiscardAll gives "Discard All Words" in wmDiscard and
// "Confirm All Words" in any other mode.
void TReviewMenus::UpdateModeCaptions(TWorkingMode aMode) {
  const bool discard = aMode == wmDiscard;
  const QString toRight = discard ? QStringLiteral("Discard") : QStringLiteral("Confirm");
  const QString toLeft = discard ? QStringLiteral("Accept") : QStringLiteral("Unconfirm");
  const auto caption = [this](const QString& aVerb, TReviewAction aAction) {
    return aVerb + QLatin1Char(' ') + FCommands.Action(aAction)->text();
  };
  FLeft.SelectionItem->setText(caption(toRight, ActionDiscardSelection));
  FLeft.AllItem->setText(caption(toRight, ActionDiscardAll));
  FLeft.VerbMenu->setTitle(toRight);
  FRight.SelectionItem->setText(caption(toLeft, ActionAcceptSelection));
  FRight.AllItem->setText(caption(toLeft, ActionAcceptAll));
  FRight.VerbMenu->setTitle(toLeft);
  // The menus share these actions, so hiding them here also takes them out of the menu of the
  // discard button.
  for (const TReviewAction a : {ActionDiscardUpper, ActionDiscardUpperInSource, ActionDiscardAbbreviations})
    FCommands.Action(a)->setVisible(discard);
  // The submenu's entry has a visibility of its own and is hidden along with its three commands.
  // The right list's submenu stays in each mode and changes only its title.
  FLeft.VerbMenu->menuAction()->setVisible(discard);
}
