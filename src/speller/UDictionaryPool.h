#pragma once
// Further handles on a speller's dictionary for the threads of a check. While the first handle
// stays busy answering, more are opened one after the other on a thread of the pool's own
// (dictionaries are opened one at a time), up to kMaxExtra; a check too short to wait for one
// never pays for it. Each extra handle answers one thread at a time.

#include "platform/BriefLock.h"

#include <QStringView>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class THunSpell;

class TDictionaryPool {
public:
  static constexpr int kMaxExtra = 3;
  // Makes one more handle on the dictionary, open, or null when it cannot; shows nothing.
  using TOpenHandle = std::function<std::unique_ptr<THunSpell>()>;

  TDictionaryPool();
  // Stops the growing and waits for it.
  ~TDictionaryPool();
  TDictionaryPool(const TDictionaryPool&) = delete;
  TDictionaryPool& operator=(const TDictionaryPool&) = delete;

  // Starts watching how busy the first handle is, opening handles with aOpen while it stays busy,
  // until StopGrowing (or the first handle has been idle for a while); an earlier watch is ended
  // first. Does nothing when the pool is full.
  void StartGrowing(TOpenHandle aOpen);
  // Ends a watch and waits for it (for a handle being opened, too). The thread of a watch must be
  // gone before the library that runs it is unloaded: this is called when a check ends.
  void StopGrowing();
  // Opens every extra handle now, on this thread.
  void GrowNow(const TOpenHandle& aOpen);

  // Whether the text is known, from a free extra handle; false when none was free.
  bool TryAnswer(QStringView aText, bool& aKnown, bool& aFinal);
  // The time the first handle spent answering, told by the threads that used it.
  void AddBusy(std::chrono::nanoseconds aTime) { FBusyNs.fetch_add(aTime.count(), std::memory_order_relaxed); }
  int Count() const { return FCount.load(std::memory_order_acquire); }
  // Whether a watch's thread is there (running, or ended and not yet waited for).
  bool Watching() const { return FWatcher.joinable(); }

private:
  struct TExtra;
  void Watch(const TOpenHandle& aOpen);
  // Publishes an opened handle; false when the pool is full.
  bool Add(std::unique_ptr<THunSpell> aHandle);

  std::array<std::unique_ptr<TExtra>, kMaxExtra> FExtra;
  std::atomic<int> FCount{0};  // FExtra[0, FCount) are open and never change until the pool goes
  std::atomic<std::int64_t> FBusyNs{0};
  std::mutex FWatchLock;  // guards FStop
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FWatcher;
};
