#pragma once
// The suggestion tip of the review dialog's word list: the areas of the marked words last drawn in
// the Sample column, the tip's state from pointer movement to the shown suggestions, and the
// suggestions themselves, fetched once per word and, for a real dictionary, away from the window's
// thread so that a slow lookup never freezes the window.

#include "model/UZVSpellerClasses.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QThread;

// The marked word's area of one row, in list coordinates; Index is the row (-1: none).
struct THotRect {
  int Index = -1;
  QRect Rect;
};

// One slot per visible row position (row minus top row), for the first 128 visible rows.
class THotRects {
public:
  static constexpr int kSlotCount = 128;

  // Row aRow was drawn while aTopRow was the top row and aVisibleRows rows were visible; aRect is
  // its marked word's area, empty when it has none.
  void Record(int aRow, int aTopRow, int aVisibleRows, const QRect& aRect);
  // Whether aPoint lies in the marked word of a row shown now. A slot counts only while it holds
  // the row that stands at its position, so areas of rows that have since gone never answer.
  bool Hit(QPoint aPoint, int aTopRow, int aVisibleRows, int aRowCount) const;
  const THotRect& Slot(int aSlot) const { return FSlots[static_cast<size_t>(aSlot)]; }

private:
  std::array<THotRect, kSlotCount> FSlots{};
};

// The tip's text for aWord: "Suggestions for "w":" and one suggestion a line, or "No suggestions
// for "w"". Suggestions that contain a space are left out.
QString SuggestionTipText(const QString& aWord, const QStringList& aSuggestions);

// The suggestions for a word, or nothing yet while they are being fetched.
using TSuggestionsLookup = std::function<std::optional<QStringList>(const QString& aWord)>;

// States: 0 idle; 1 the pointer is over a marked word; 2 the word is taken, its suggestions due;
// 3 the tip text is ready until the timer runs out.
class TSuggestionTip {
public:
  // The pointer moved; aOverMarkedWord tells whether it now rests on a marked word.
  void MouseMove(QPoint aPoint, const std::function<bool(QPoint)>& aOverMarkedWord);
  // The tip for the row under the pointer (its caption aRowCaption) at tick aNow; empty for none.
  QString InfoTip(const QString& aRowCaption, std::uint32_t aNow, const TSuggestionsLookup& aLookup);

  int Status() const { return FTipStatus; }
  const QString& Caption() const { return FTipCaption; }
  // Tick until which the text stays.
  std::uint32_t Timer() const { return FTipTimer; }

private:
  std::optional<QPoint> FLastPoint;
  int FTipStatus = 0;
  QString FTipCaption;
  QString FTipContent;
  std::uint32_t FTipTimer = 0;
};

// Suggestions kept per word for the source's life. With a background speller (a second handle
// on the same dictionary: a Hunspell handle serves one thread) every word is looked up on a
// thread of its own, one at a time, the newest request first in line; without one, at once.
class TSuggestionSource : public QObject {
  Q_OBJECT
public:
  explicit TSuggestionSource(QObject* aParent = nullptr);
  ~TSuggestionSource() override;

  // The speller of the run; its background speller is asked for at the first lookup. Forgets
  // what was known.
  void SetSpeller(IZVSpellerPtr aSpeller);
  // The suggestions when known; otherwise nothing, and Ready(aWord) follows once they are.
  std::optional<QStringList> Lookup(const QString& aWord);
  // Whether the lookups run on a thread of their own (known after the first lookup).
  bool InBackground() const { return FThread != nullptr; }

Q_SIGNALS:
  void Ready(const QString& aWord);

private:
  void Stop();
  void StartBackground();
  void Send(const QString& aWord);
  void Fetched(const QString& aWord, const QStringList& aSuggestions);

  IZVSpellerPtr FSpeller;
  bool FBackgroundAsked = false;
  IZVSpellerPtr FBackground;  // used on FThread only, freed here once it has stopped
  QThread* FThread = nullptr;
  QObject* FWorker = nullptr;  // lives in FThread
  QHash<QString, QStringList> FCache;
  QString FInFlight;
  QString FNext;
};
