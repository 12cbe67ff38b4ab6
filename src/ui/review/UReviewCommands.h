#pragma once
// The review dialog's commands: one enum, one table (name, category, caption, shortcut, enabling
// rule), the actions made from it, and the rules that enable them.
//
// A command does nothing until a feature binds its work to it (Bind); until then it stays
// disabled and the idle update never touches it. A bound command is enabled by its rule, and its
// state changes only when the rule's answer changes.

#include <QKeySequence>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QWidget;

enum TReviewAction : std::uint8_t {
  ActionDiscardSelection,
  ActionDiscardMenu,
  ActionDiscardAll,
  ActionDiscardUpper,
  ActionDiscardUpperInSource,
  ActionDiscardAbbreviations,
  ActionDiscardCopy,
  ActionDiscardOpenMSWord,
  ActionDiscardOpenMSExcel,
  ActionAcceptSelection,
  ActionAcceptMenu,
  ActionAcceptAll,
  ActionAcceptUpper,
  ActionAcceptUpperInSource,
  ActionAcceptAbbreviations,
  ActionAcceptCopy,
  ActionAcceptOpenMSWord,
  ActionAcceptOpenMSExcel,
  ActionInstancePrevious,
  ActionInstanceNext,
  ActionLayoutIncFontSize,
  ActionLayoutDecFontSize,
  ActionLayoutSwapWorkingMode,
  ActionSpellerCheck,
  ActionManageAddendums,
  ActionAddendumsDir,
  ActionHelpHelp,
  ActionHelpAbout,
  ActionExclusions,
  ReviewActionCount  // not a command: the number of commands
};
constexpr int kReviewActionCount = ReviewActionCount;

// When a command (or a submenu) is enabled.
enum class TEnableRule : std::uint8_t {
  Always,
  FontBelowMax,     // the font can grow
  FontAboveMin,     // the font can shrink
  LeftSelection,    // a left-list word is selected
  LeftHasWords,     // the left list shows a word
  UnknownWords,     // the left list's word list is not empty
  RightSelection,   // a right-list entry is selected
  RightHasEntries,  // the right list has an entry
};

// What the enabling rules look at, gathered once per idle update.
struct TReviewState {
  int FontSize = 0;
  bool LeftHasSelection = false;
  bool LeftHasWords = false;
  bool UnknownWords = false;
  bool RightHasSelection = false;
  bool RightHasEntries = false;
};

struct TReviewCommandSpec {
  TReviewAction Id;
  const char* Name;
  const char* Category;
  const char* Caption;       // UTF-8
  QKeyCombination Shortcut;  // the fixed shortcut; the focused list's shortcuts come on top
  TEnableRule Rule;
};

class TReviewCommands : public QObject {
  Q_OBJECT
public:
  static constexpr int kMinFontSize = 8;
  static constexpr int kMaxFontSize = 14;

  // Makes the actions of the table and adds them to aOwner, where their shortcuts work.
  explicit TReviewCommands(QWidget* aOwner);

  static const TReviewCommandSpec& Spec(TReviewAction aAction);
  QAction* Action(TReviewAction aAction) const { return FActions[aAction]; }

  // Gives a command its work. A command without work stays disabled.
  void Bind(TReviewAction aAction, std::function<void()> aWork);

  // An item (a submenu, a menu item under another caption) that is enabled by aRule.
  void Follow(QAction* aItem, TEnableRule aRule);

  // The enabling rules applied to aState. Only states that change are set.
  void Update(const TReviewState& aState);

  // The shortcuts of the focused word list: the moves in both lists, the exports of that list.
  void InstallListShortcuts(bool aLeftList);
  void RemoveListShortcuts();
  // Whether aKeys runs a move command now; the word lists let such keys through to the dialog.
  bool IsMoveShortcut(const QKeySequence& aKeys) const;

private:
  struct TFollower {
    QAction* Item;
    TEnableRule Rule;
    int State;  // -1 before the first update
  };
  static bool RuleHolds(TEnableRule aRule, const TReviewState& aState);
  static void SetEnabled(TFollower& aFollower, bool aOn);

  std::array<QAction*, kReviewActionCount> FActions{};
  std::array<bool, kReviewActionCount> FBound{};
  std::vector<TFollower> FFollowers;  // the bound commands and the items that follow a rule
};
