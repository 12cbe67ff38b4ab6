#pragma once
// A mutex for many short holds by a few threads, such as one dictionary lookup after another: a
// thread that finds it taken spins a little before it sleeps, because waking a sleeping thread
// takes about as long as the hold itself and leaves the lock idle meanwhile. One waiter spins at a
// time, which is enough to take the lock over at once; the others sleep instead of burning a core
// each.

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

class TBriefLock {
public:
  void lock() {
    if (FLock.try_lock()) return;
    if (FSpinning.exchange(true, std::memory_order_acquire) == false) {
      for (int i = 0; i < kSpins; ++i) {
        Pause();
        if (FLock.try_lock()) {
          FSpinning.store(false, std::memory_order_release);
          return;
        }
      }
      FSpinning.store(false, std::memory_order_release);
    }
    FLock.lock();
  }
  bool try_lock() { return FLock.try_lock(); }
  void unlock() { FLock.unlock(); }

private:
  // About 50 microseconds of spinning: longer than most lookups, short against a sleep.
  static constexpr int kSpins = 4000;

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
  }

  std::mutex FLock;
  std::atomic<bool> FSpinning{false};  // a waiter is spinning
};

}  // namespace platform
