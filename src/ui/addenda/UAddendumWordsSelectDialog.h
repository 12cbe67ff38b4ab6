#pragma once
// The window in which the user picks which written forms of a word go into an addendum, and the
// list of forms it works on.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;

// The written forms of one word, kept in the user locale's case-sensitive order without
// duplicates; each form carries a marker: 1 = add it to the addendum, 0 = leave it out.
class TWordFormList {
public:
  struct TForm {
    QString Text;
    int Marker = 1;
  };

  int Count() const { return static_cast<int>(FForms.size()); }
  const TForm& At(int aIndex) const { return FForms[static_cast<size_t>(aIndex)]; }
  const std::vector<TForm>& Forms() const { return FForms; }
  // Inserts the form at its place in the order; a form that is present already is left as it is.
  void Add(const QString& aText, int aMarker);
  void Clear() { FForms.clear(); }
  QStringList Texts() const;

private:
  std::vector<TForm> FForms;
};

class TAddendumWordsSelectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TAddendumWordsSelectDialog(QWidget* aOwner = nullptr);

  // The caller's forms: shown all ticked each time the window is shown, and refilled with the
  // ticks as markers whenever it closes (OK or Cancel). Not owned.
  TWordFormList* WordList() const { return FWordList; }
  void SetWordList(TWordFormList* aValue) { FWordList = aValue; }

  QListWidget* ListView() const { return FListView; }

  void done(int aResult) override;
  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  void FormActivate();

  TWordFormList* FWordList = nullptr;  // not owned
  bool FFilled = false;                // the entries are added once per showing, whatever activations come
  QListWidget* FListView = nullptr;
};
