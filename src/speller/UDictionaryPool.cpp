#include "speller/UDictionaryPool.h"

#include "lang/UHunSpell.h"
#include "lang/UHunSpellLib.h"
#include "platform/Log.h"

namespace {

// The watch looks at the first handle this often.
constexpr auto kWindow = std::chrono::milliseconds(100);
// Busy for this share of a window...
constexpr auto kBusy = std::chrono::milliseconds(80);
// ...this many windows in a row: the check is long enough that one more handle, which takes
// about two windows to open, still pays.
constexpr int kBusyWindows = 3;
// Idle this many windows in a row: the check is over and the watch ends.
constexpr int kIdleWindows = 10;
constexpr auto kIdle = std::chrono::milliseconds(5);

}  // namespace

struct TDictionaryPool::TExtra {
  std::unique_ptr<THunSpell> Handle;
  platform::TBriefLock Lock;
};

TDictionaryPool::TDictionaryPool() = default;

TDictionaryPool::~TDictionaryPool() { StopGrowing(); }

void TDictionaryPool::StopGrowing() {
  {
    const std::lock_guard guard(FWatchLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FWatcher.joinable()) FWatcher.join();
}

void TDictionaryPool::StartGrowing(TOpenHandle aOpen) {
  StopGrowing();  // a watch of an earlier pass has ended by now, on its own or when the pass did
  if (Count() >= kMaxExtra) return;
  {
    const std::lock_guard guard(FWatchLock);
    FStop = false;
  }
  try {
    FWatcher = std::thread([this, open = std::move(aOpen)] { Watch(open); });
  } catch (const std::system_error&) {
    // No thread to be had: the check makes do with the first handle.
  }
}

void TDictionaryPool::GrowNow(const TOpenHandle& aOpen) {
  while (Count() < kMaxExtra && Add(aOpen())) {
  }
}

bool TDictionaryPool::Add(std::unique_ptr<THunSpell> aHandle) {
  const int count = Count();
  if (!aHandle || count >= kMaxExtra) return false;
  auto extra = std::make_unique<TExtra>();
  extra->Handle = std::move(aHandle);
  FExtra[static_cast<size_t>(count)] = std::move(extra);
  FCount.store(count + 1, std::memory_order_release);
  return true;
}

void TDictionaryPool::Watch(const TOpenHandle& aOpen) {
  using std::chrono::nanoseconds;
  std::int64_t seen = FBusyNs.load(std::memory_order_relaxed);
  int busy = 0;
  int idle = 0;
  while (Count() < kMaxExtra) {
    {
      std::unique_lock lock(FWatchLock);
      if (FWake.wait_for(lock, kWindow, [this] { return FStop; })) return;
    }
    const std::int64_t now = FBusyNs.load(std::memory_order_relaxed);
    const nanoseconds spent(now - seen);
    seen = now;
    idle = spent < kIdle ? idle + 1 : 0;
    if (idle >= kIdleWindows) return;
    busy = spent >= kBusy ? busy + 1 : 0;
    if (busy < kBusyWindows) continue;
    busy = 0;
    BeginHunspellBackgroundWork();
    std::unique_ptr<THunSpell> handle;
    try {
      handle = aOpen();
    } catch (...) {
      qCDebug(platform::lcSpeller) << "Extra dictionary not opened:" << platform::CaughtReason();
    }
    EndHunspellBackgroundWork();
    if (!Add(std::move(handle))) return;
    seen = FBusyNs.load(std::memory_order_relaxed);
  }
}

bool TDictionaryPool::TryAnswer(QStringView aText, bool& aKnown, bool& aFinal) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TExtra& extra = *FExtra[static_cast<size_t>(i)];
    if (!extra.Lock.try_lock()) continue;
    const std::lock_guard guard(extra.Lock, std::adopt_lock);
    // A handle closed with its library (which a check never sees freed) would open again here,
    // on a thread that may show nothing: it is passed over.
    if (extra.Handle->Status() != THunSpell::stLoaded) continue;
    aKnown = extra.Handle->CheckText(aText);
    aFinal = extra.Handle->Status() == THunSpell::stLoaded;
    return true;
  }
  return false;
}
