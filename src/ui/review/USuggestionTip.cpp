/*
 * Decides when a suggestion tip appears and obtains the text for it. THotRects remembers where
 * marked words were drawn, so a point can be tested against them. TSuggestionTip::MouseMove arms
 * the tip; InfoTip, called again with later ticks, takes the word, asks the lookup for suggestions
 * and lets the text expire. TSuggestionSource answers from its cache, on the caller's thread or
 * through a worker thread. The worker's results come back as queued calls, so the worker itself
 * never touches the cache or the pending words.
 */
#include "ui/review/USuggestionTip.h"

#include "platform/Log.h"

#include <QThread>

namespace {

// aNow has reached aTimer on a tick count that wraps.
bool Reached(std::uint32_t aNow, std::uint32_t aTimer) { return static_cast<std::int32_t>(aNow - aTimer) >= 0; }

constexpr std::uint32_t kTipLifetime = 3000;  // ms

// A failed lookup offers nothing; the window carries on.
QStringList SuggestionsOf(IZVSpeller& aSpeller, const QString& aWord) {
  QStringList suggestions;
  try {
    aSpeller.GetSuggestions(aWord, suggestions);
  } catch (...) {
    qCDebug(platform::lcSpeller) << "Suggestions not found:" << platform::CaughtReason();
    // Drops whatever was added before the exception, so a failure becomes an empty list, which is
    // cached like any other answer and not retried.
    suggestions.clear();
  }
  return suggestions;
}

}  // namespace

// ---- THotRects -------------------------------------------------------------------------------------

void THotRects::Record(int aRow, int aTopRow, int aVisibleRows, const QRect& aRect) {
  const int slot = aRow - aTopRow;
  if (slot < 0 || slot >= aVisibleRows || slot >= kSlotCount) return;
  // A row drawn without a marked word empties its slot: the word drawn there before is gone.
  FSlots[static_cast<size_t>(slot)] = aRect.isEmpty() ? THotRect{} : THotRect{aRow, aRect};
}

bool THotRects::Hit(QPoint aPoint, int aTopRow, int aVisibleRows, int aRowCount) const {
  const int slots = std::min(aVisibleRows, kSlotCount);
  for (int slot = 0; slot < slots; ++slot) {
    const THotRect& hot = FSlots[static_cast<size_t>(slot)];
    // After a scroll from top row 10 to 12, slot 3 still holds row 13 but now stands for row 15,
    // so it is skipped until that row is drawn.
    if (hot.Index != aTopRow + slot || hot.Index >= aRowCount) continue;
    if (hot.Rect.contains(aPoint)) return true;
  }
  return false;
}

// ---- The tip -----------------------------------------------------------------------------------------

QString SuggestionTipText(const QString& aWord, const QStringList& aSuggestions) {
  QString text;
  for (const QString& suggestion : aSuggestions)
    if (!suggestion.contains(u' ')) text += QStringLiteral("\r\n") + suggestion;
  const QString quoted = QLatin1Char('"') + aWord + QLatin1Char('"');
  // Also reached when there were suggestions but each of them contained a space.
  if (text.isEmpty()) return QStringLiteral("No suggestions for ") + quoted;
  return QStringLiteral("Suggestions for ") + quoted + QLatin1Char(':') + text;
}

void TSuggestionTip::MouseMove(QPoint aPoint, const std::function<bool(QPoint)>& aOverMarkedWord) {
  // A repeated event at the same point must not rearm a tip that has run out; only real movement
  // does.
  if (FLastPoint == aPoint) return;
  FLastPoint = aPoint;
  FTipStatus = aOverMarkedWord(aPoint) ? 1 : 0;
}

QString TSuggestionTip::InfoTip(const QString& aRowCaption, std::uint32_t aNow, const TSuggestionsLookup& aLookup) {
  if (FTipStatus <= 0) return {};
  if (FTipStatus == 1 || FTipCaption != aRowCaption) {
    // The row under a resting pointer has changed, for instance by scrolling: the tip goes idle
    // until the pointer moves.
    if (FTipStatus != 1) {
      FTipStatus = 0;
      return {};
    }
    FTipCaption = aRowCaption;
    FTipStatus = 2;
    // Due at once, so the lookup below runs in this same call.
    FTipTimer = aNow;
    FTipContent.clear();
  }
  if (FTipStatus == 2 && Reached(aNow, FTipTimer)) {
    const std::optional<QStringList> suggestions = aLookup(FTipCaption);
    // The state stays 2 with its timer already reached, so the next call simply asks again.
    if (!suggestions) return {};  // still being fetched: asked again when they are there
    FTipContent = SuggestionTipText(FTipCaption, *suggestions);
    FTipStatus = 3;
    // Text made at tick 10000 is cleared by the first call at 13000 or later. The sum may wrap
    // past zero; Reached compares the signed difference.
    FTipTimer = aNow + kTipLifetime;
  } else if (FTipStatus == 3 && Reached(aNow, FTipTimer)) {
    FTipContent.clear();
    FTipStatus = 0;
  }
  return FTipContent;
}

// ---- TSuggestionSource -------------------------------------------------------------------------------

TSuggestionSource::TSuggestionSource(QObject* aParent) : QObject(aParent) {}

TSuggestionSource::~TSuggestionSource() { Stop(); }

void TSuggestionSource::Stop() {
  if (FThread) {
    // A lookup under way is finished first; nothing else is waiting for it.
    FThread->quit();
    // The worker and the background speller may be in use until the thread has ended, so both are
    // released only after this wait.
    FThread->wait();
    delete FWorker;
    delete FThread;
    FWorker = nullptr;
    FThread = nullptr;
  }
  FBackground.reset();
  FInFlight.clear();
  FNext.clear();
}

void TSuggestionSource::SetSpeller(IZVSpellerPtr aSpeller) {
  if (aSpeller == FSpeller) return;
  // Must come before the cache is cleared and the speller replaced, as the background speller was
  // obtained from the old one.
  Stop();
  FCache.clear();
  FSpeller = std::move(aSpeller);
  FBackgroundAsked = false;
}

void TSuggestionSource::StartBackground() {
  // Asked at the first lookup, not earlier: a speller offers its second handle once its own
  // dictionary has opened, which the first check does.
  FBackgroundAsked = true;
  IZVSpellerThreading* const threading = FSpeller->Threading();
  FBackground = threading ? threading->NewBackgroundSpeller() : nullptr;
  // Without a second handle FThread stays null, which makes Lookup work on the calling thread.
  if (!FBackground) return;
  FThread = new QThread;
  FThread->setObjectName(QStringLiteral("ZorvikSuggestions"));
  FWorker = new QObject;
  FWorker->moveToThread(FThread);
  FThread->start(QThread::LowPriority);
}

std::optional<QStringList> TSuggestionSource::Lookup(const QString& aWord) {
  if (const auto found = FCache.constFind(aWord); found != FCache.cend()) return *found;
  if (!FSpeller) return QStringList();
  if (!FBackgroundAsked) StartBackground();
  if (!FThread) {
    const QStringList suggestions = SuggestionsOf(*FSpeller, aWord);
    FCache.insert(aWord, suggestions);
    return suggestions;
  }
  if (aWord == FInFlight) return std::nullopt;
  if (FInFlight.isEmpty()) Send(aWord);
  else FNext = aWord;  // only the newest waiting word matters: the pointer has moved on
  return std::nullopt;
}

void TSuggestionSource::Send(const QString& aWord) {
  FInFlight = aWord;
  IZVSpeller* const speller = FBackground.get();
  QMetaObject::invokeMethod(
      FWorker,
      [this, speller, aWord] {
        const QStringList suggestions = SuggestionsOf(*speller, aWord);
        QMetaObject::invokeMethod(
            this, [this, aWord, suggestions] { Fetched(aWord, suggestions); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void TSuggestionSource::Fetched(const QString& aWord, const QStringList& aSuggestions) {
  FCache.insert(aWord, aSuggestions);
  // Cleared before Send, which enters the next word here.
  FInFlight.clear();
  if (!FNext.isEmpty()) {
    const QString next = std::exchange(FNext, QString());
    if (!FCache.contains(next)) Send(next);
  }
  // Emitted after the insertion, so a slot that calls Lookup for this word gets its answer at
  // once.
  Q_EMIT Ready(aWord);
}
