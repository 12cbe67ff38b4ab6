/*
 * Builds one QAction for each row of a constant table and decides from a snapshot of the dialog's
 * state which of them are enabled. The constructor leaves every action disabled. Bind attaches
 * work to an action and enters it in the follower list, Follow enters items made elsewhere, and
 * Update walks that list and applies each entry's rule. The keys that depend on the focused word
 * list sit in a second table; a pair of calls sets them on the same actions and clears them again.
 */
#include "ui/review/UReviewCommands.h"

#include <QAction>
#include <QWidget>
#include <iterator>

namespace {

// A default QKeyCombination holds Qt::Key_unknown, which is not an empty shortcut, so the
// constructor tests for this value and gives such rows no key.
constexpr QKeyCombination kNoKey{};
constexpr QKeyCombination Ctrl(Qt::Key aKey) { return Qt::CTRL | aKey; }

using R = TEnableRule;

// The commands in the order of TReviewAction.
constexpr TReviewCommandSpec kCommands[] = {
    {ActionDiscardSelection, "ActionDiscardSelection", "Discard", "Selected Words", kNoKey, R::LeftSelection},
    {ActionDiscardMenu, "ActionDiscardMenu", "Discard", "\u25BC", kNoKey, R::LeftHasWords},
    {ActionDiscardAll, "ActionDiscardAll", "Discard", "All Words", kNoKey, R::LeftHasWords},
    {ActionDiscardUpper, "ActionDiscardUpper", "Discard", "UPPERCASE Words", kNoKey, R::LeftHasWords},
    {ActionDiscardUpperInSource, "ActionDiscardUpperInSource", "Discard", "UPPERCASE Words also in Source", kNoKey,
     R::LeftHasWords},
    {ActionDiscardAbbreviations, "ActionDiscardAbbreviations", "Discard", "Abbreviations", kNoKey, R::LeftHasWords},
    {ActionDiscardCopy, "ActionDiscardCopy", "Discard", "Copy to Clipboard", kNoKey, R::UnknownWords},
    {ActionDiscardOpenMSWord, "ActionDiscardOpenMSWord", "Discard", "Open in MS Word", kNoKey, R::UnknownWords},
    {ActionDiscardOpenMSExcel, "ActionDiscardOpenMSExcel", "Discard", "Open in MS Excel", kNoKey, R::UnknownWords},
    {ActionAcceptSelection, "ActionAcceptSelection", "Accept", "Selected Words", kNoKey, R::RightSelection},
    {ActionAcceptMenu, "ActionAcceptMenu", "Accept", "\u25BC", kNoKey, R::RightHasEntries},
    {ActionAcceptAll, "ActionAcceptAll", "Accept", "All Words", kNoKey, R::RightHasEntries},
    {ActionAcceptUpper, "ActionAcceptUpper", "Accept", "UPPERCASE Words", kNoKey, R::RightHasEntries},
    {ActionAcceptUpperInSource, "ActionAcceptUpperInSource", "Accept", "UPPERCASE Words also in Source", kNoKey,
     R::RightHasEntries},
    {ActionAcceptAbbreviations, "ActionAcceptAbbreviations", "Accept", "Abbreviations", kNoKey, R::RightHasEntries},
    {ActionAcceptCopy, "ActionAcceptCopy", "Accept", "Copy to Clipboard", kNoKey, R::RightHasEntries},
    {ActionAcceptOpenMSWord, "ActionAcceptOpenMSWord", "Accept", "Open in MS Word", kNoKey, R::RightHasEntries},
    {ActionAcceptOpenMSExcel, "ActionAcceptOpenMSExcel", "Accept", "Open in MS Excel", kNoKey, R::RightHasEntries},
    // Down goes back and Up forward, as the instance spinner's arrows count down and up.
    {ActionInstancePrevious, "ActionInstancePrevious", "Instance", "Previous Instance", Ctrl(Qt::Key_Down), R::Always},
    {ActionInstanceNext, "ActionInstanceNext", "Instance", "Next Instance", Ctrl(Qt::Key_Up), R::Always},
    {ActionLayoutIncFontSize, "ActionLayoutIncFontSize", "Layout", "Enlarge Font", Ctrl(Qt::Key_B), R::FontBelowMax},
    {ActionLayoutDecFontSize, "ActionLayoutDecFontSize", "Layout", "Reduce Font", Ctrl(Qt::Key_S), R::FontAboveMin},
    {ActionLayoutSwapWorkingMode, "ActionLayoutSwapWorkingMode", "Layout", "Change Working Mode", Ctrl(Qt::Key_M),
     R::Always},
    {ActionSpellerCheck, "ActionSpellerCheck", "Speller", "Check", QKeyCombination(Qt::Key_F5), R::Always},
    {ActionManageAddendums, "ActionManageAddendums", "Speller", "Manage Addendums...", kNoKey, R::Always},
    {ActionAddendumsDir, "ActionAddendumsDir", "Speller", "Set Addendum Folder...", kNoKey, R::Always},
    {ActionHelpHelp, "ActionHelpHelp", "Help", "Help", QKeyCombination(Qt::Key_F1), R::Always},
    {ActionHelpAbout, "ActionHelpAbout", "Help", "About...", kNoKey, R::Always},
    {ActionExclusions, "ActionExclusions", "Speller", "Exclusions...", Qt::CTRL | Qt::SHIFT | Qt::Key_X, R::Always},
};

// Spec and Bind use the enum value as the row index; a row out of place would hand a command the
// caption and the rule of another.
constexpr bool InEnumOrder() {
  for (int i = 0; i < kReviewActionCount; ++i)
    if (kCommands[i].Id != i) return false;
  return true;
}
// The size is tested first: with a row too few, && stops before InEnumOrder reads past the end of
// the table.
static_assert(std::size(kCommands) == kReviewActionCount && InEnumOrder(), "one row per command, in enum order");

// The shortcuts that belong to the focused word list.
struct TListShortcut {
  TReviewAction Left;   // bound while the left list has the focus
  TReviewAction Right;  // bound while the right list has the focus
  QKeyCombination Keys;
};
// A move names the same command on both sides, so its keys work from either list; an export names
// one command per list. Ctrl+C, for example, runs ActionDiscardCopy from the left list and
// ActionAcceptCopy from the right.
const TListShortcut kListShortcuts[] = {
    {ActionDiscardSelection, ActionDiscardSelection, Ctrl(Qt::Key_Right)},
    {ActionDiscardAll, ActionDiscardAll, Qt::CTRL | Qt::SHIFT | Qt::Key_Right},
    {ActionAcceptSelection, ActionAcceptSelection, Ctrl(Qt::Key_Left)},
    {ActionAcceptAll, ActionAcceptAll, Qt::CTRL | Qt::SHIFT | Qt::Key_Left},
    {ActionDiscardOpenMSWord, ActionAcceptOpenMSWord, Ctrl(Qt::Key_W)},
    {ActionDiscardOpenMSExcel, ActionAcceptOpenMSExcel, Ctrl(Qt::Key_E)},
    {ActionDiscardCopy, ActionAcceptCopy, Ctrl(Qt::Key_C)},
};
// The exports of kListShortcuts are left out on purpose of the lookup: IsMoveShortcut answers
// false for Ctrl+C even while that key is bound.
constexpr TReviewAction kMoveCommands[] = {ActionDiscardSelection, ActionDiscardAll, ActionAcceptSelection,
                                           ActionAcceptAll};

}  // namespace

// aOwner becomes the parent of this object and of the actions and deletes them with itself;
// FActions holds plain pointers.
TReviewCommands::TReviewCommands(QWidget* aOwner) : QObject(aOwner) {
  for (const TReviewCommandSpec& spec : kCommands) {
    auto* const action = new QAction(QString::fromUtf8(spec.Caption), aOwner);
    action->setObjectName(QLatin1String(spec.Name));
    action->setProperty("category", QString::fromUtf8(spec.Category));
    if (spec.Shortcut != kNoKey) action->setShortcut(QKeySequence(spec.Shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    // Window shortcuts need an action that belongs to a widget. Adding it here lets the keys work
    // with no menu open, also for a command that sits in no menu.
    aOwner->addAction(action);
    FActions[spec.Id] = action;
  }
}

const TReviewCommandSpec& TReviewCommands::Spec(TReviewAction aAction) { return kCommands[aAction]; }

// Each call adds one more connection, so work bound twice to a command runs both times, in the
// order of binding. With this object as the context, the connections end when it is destroyed.
void TReviewCommands::Bind(TReviewAction aAction, std::function<void()> aWork) {
  QAction* const action = FActions[aAction];
  connect(action, &QAction::triggered, this, [work = std::move(aWork)] { work(); });
  // A command enters the follower list once, however often it is bound; a second entry would apply
  // the same rule twice.
  if (FBound[aAction]) return;
  FBound[aAction] = true;
  action->setEnabled(true);
  // The 1 records the setEnabled(true) above. The command is enabled from here until the next
  // Update, which acts on it only if its rule says no.
  FFollowers.push_back({action, kCommands[aAction].Rule, 1});
}

// aItem is kept as a plain pointer and must outlive the calls of Update. Its present enabled state
// is the starting State, so the first Update sets it only if the rule disagrees.
void TReviewCommands::Follow(QAction* aItem, TEnableRule aRule) {
  FFollowers.push_back({aItem, aRule, aItem->isEnabled() ? 1 : 0});
}

// The font limits are exclusive, so that one more step is still allowed: at 13 the font can grow
// to 14, and at 14 FontBelowMax fails; at 8 FontAboveMin fails.
bool TReviewCommands::RuleHolds(TEnableRule aRule, const TReviewState& aState) {
  switch (aRule) {
    case R::Always: return true;
    case R::FontBelowMax: return aState.FontSize < kMaxFontSize;
    case R::FontAboveMin: return aState.FontSize > kMinFontSize;
    case R::LeftSelection: return aState.LeftHasSelection;
    case R::LeftHasWords: return aState.LeftHasWords;
    case R::UnknownWords: return aState.UnknownWords;
    case R::RightSelection: return aState.RightHasSelection;
    case R::RightHasEntries: return aState.RightHasEntries;
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new rule lacks its case.
  return false;
}

// State remembers what was last set here, not what the item shows: if other code enables or
// disables the item, that stays until the rule's answer changes.
void TReviewCommands::SetEnabled(TFollower& aFollower, bool aOn) {
  if (aFollower.State == static_cast<int>(aOn)) return;
  aFollower.State = aOn;
  aFollower.Item->setEnabled(aOn);
}

void TReviewCommands::Update(const TReviewState& aState) {
  for (TFollower& follower : FFollowers) SetEnabled(follower, RuleHolds(follower.Rule, aState));
}

// Sets the keys of one list without clearing those of the other. Call RemoveListShortcuts before
// changing lists: otherwise Ctrl+W would sit on both Word exports, and Qt runs neither of two
// enabled actions that share a window shortcut.
void TReviewCommands::InstallListShortcuts(bool aLeftList) {
  for (const TListShortcut& s : kListShortcuts) FActions[aLeftList ? s.Left : s.Right]->setShortcut(s.Keys);
}

// Clears both sides, so the caller need not know which list was installed. No fixed key is lost,
// since the commands in kListShortcuts have kNoKey in the command table.
void TReviewCommands::RemoveListShortcuts() {
  for (const TListShortcut& s : kListShortcuts)
    for (const TReviewAction a : {s.Left, s.Right}) FActions[a]->setShortcut(QKeySequence());
}

// Compares with the keys the actions carry at this moment, so Ctrl+Right counts after
// InstallListShortcuts and no longer after RemoveListShortcuts. Whether the command is enabled
// plays no part.
bool TReviewCommands::IsMoveShortcut(const QKeySequence& aKeys) const {
  for (const TReviewAction a : kMoveCommands)
    if (FActions[a]->shortcut() == aKeys) return true;
  return false;
}
