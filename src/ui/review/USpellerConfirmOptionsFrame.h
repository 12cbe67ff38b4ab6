#pragma once
// The strip across the top of the review's word area in which the user sees and changes the seven
// exclusion options. Collapsed it is one row: the button "Exclusions ▼" and a framed summary of
// the options in force. Expanded it drops down over the word lists with the seven boxes and the
// buttons "&Apply" and "&Defaults". The frame knows nothing of its owner: Apply is reported
// through the Applied signal.
//
// The frame sizes itself (collapsed: the owner's width at the height of one row; expanded: the
// size computed by SetFontSize) and raises itself above its siblings when it expands, so the owner
// places it as a free child over the word area rather than in a layout.

#include "model/UZVSpellerClasses.h"
#include "ui/review/UElidingLabel.h"

#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class TSpellerConfirmOptionsFrame : public QWidget {
  Q_OBJECT
public:
  explicit TSpellerConfirmOptionsFrame(QWidget* aOwner = nullptr);
  ~TSpellerConfirmOptionsFrame() override;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool aValue);

  // The options in force: last set by the owner or applied by the user.
  TZVSpellerOptions Options() const { return FOptions; }
  void SetOptions(TZVSpellerOptions aValue);

  // Lays the frame out for the font it shares with its owner; call after the owner's font changed.
  // The size itself is not stored: the layout follows the summary label's height.
  void SetFontSize(int aSize);

  // Ticks the boxes from the options in force again, dropping unapplied changes.
  void Undo();

  // The summary line for a set of options: "Currently Excluding: " and the short names.
  static QString BuildSummary(TZVSpellerOptions aOptions);
  // The short name of an option in the summary.
  static QString OptionCaption(TZVSpellerOption aOption);

  // The collapsed and the expanded size as laid out by SetFontSize.
  int CollapsedHeight() const { return FCollapsedHeight; }
  QSize ExpandedSize() const { return {FExpWidth, FExpHeight}; }

  // The controls, for the owner's focus handling and for tests.
  QCheckBox* CheckBox(int aIndex) const { return FChecks.at(static_cast<size_t>(aIndex)); }
  QToolButton* ExpandButton() const { return FExpandButton; }
  QPushButton* ApplyButton() const { return FApplyButton; }
  QPushButton* DefaultsButton() const { return FDefaultsButton; }
  TElidingLabel* SettingsLabel() const { return FSettingsLabel; }
  QWidget* MainPanel() const;
  QAction* ActionSettings() const { return FActionSettings; }
  QAction* ActionApply() const { return FActionApply; }
  QAction* ActionSetDefaults() const { return FActionSetDefaults; }

Q_SIGNALS:
  // Apply was chosen: Options() holds the new options and the frame has collapsed. The owner checks
  // again, also when nothing changed.
  void Applied(TSpellerConfirmOptionsFrame* aSender);
  // The input focus moved out of the frame while it was expanded. The owner drops the unapplied
  // changes and collapses the frame (Undo, then SetExpanded(false)).
  void FocusLeftWhileExpanded(TSpellerConfirmOptionsFrame* aSender);

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void SetChecks(TZVSpellerOptions aOptions);
  TZVSpellerOptions GetChecks() const;
  void ActionSettingsExecute();
  void ActionApplyExecute();
  void ActionSetDefaultsExecute();
  void UpdateActions();
  void LayoutTopRow();
  void OnFocusChanged(QWidget* aOld, QWidget* aNow);
  QString ExpandCaption() const;

  bool FExpanded = false;
  int FWidth = 0;
  int FHeight = 0;
  int FExpWidth = 0;
  int FExpHeight = 0;
  std::array<QCheckBox*, kSpellerOptionCount> FChecks{};
  TZVSpellerOptions FOptions;

  int FCollapsedHeight = 0;
  QWidget* FTopPanel = nullptr;
  QToolButton* FExpandButton = nullptr;
  QFrame* FSettingsBevel = nullptr;
  TElidingLabel* FSettingsLabel = nullptr;
  QFrame* FMainPanel = nullptr;
  QGroupBox* FGroupBox = nullptr;
  QPushButton* FApplyButton = nullptr;
  QPushButton* FDefaultsButton = nullptr;
  QAction* FActionSettings = nullptr;
  QAction* FActionApply = nullptr;
  QAction* FActionSetDefaults = nullptr;
};
