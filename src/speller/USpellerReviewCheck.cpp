// The first check over a run's segments, on one thread or on several.
#include "speller/USpellerReview.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "speller/UThreadAnswers.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The dictionary answers one thread at a time, and a cold check is mostly first lookups: beyond a
// few threads more only wait for it (measured with the project's corpus).
constexpr int kMaxCheckWorkers = 4;
// Segments per piece of work: enough to make taking a piece cheap, few enough that the calling
// thread reports progress often.
constexpr size_t kPieceSegments = 64;
// How many pieces the threads may finish ahead of the calling thread: bounds the findings that
// wait in memory when taking them over is the slower side.
constexpr size_t kPiecesAhead = 256;
// How long the calling thread waits for a piece before it asks its progress whether to go on.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
// How many pieces the threads may read ahead while the dictionary opens (a few tens of megabytes
// of words at most).
constexpr size_t kPreparedPiecesMax = 1024;

// What one segment's check found: the candidates, the calls to the word callback, and where the
// segment's words end in its piece's word list.
struct TSegmentFinding {
  int Total = 0;
  int Reported = 0;
  size_t WordsEnd = 0;
};

// What the speller made ahead of the check of one piece's segments: one entry for each of its
// first Segments.size() segments.
struct TPreparedPiece {
  std::vector<std::unique_ptr<TPreparedSegment>> Segments;
  bool Busy = false;  // a thread is making them
};

// The findings of one piece of segments, in segment order.
struct TPieceFindings {
  std::vector<TSegmentFinding> Segments;
  std::vector<QString> Words;
  std::exception_ptr Error;  // raised by the check of the segment after the last finding
  bool Done = false;
};

// Worker threads that first make ahead what the speller can make of the segments without its
// dictionary, while the calling thread waits for that dictionary, and then check pieces of the
// segments in any order and hand the findings over in piece order. The destructor stops the
// threads and waits for them.
class TParallelCheck {
public:
  TParallelCheck(IZVSpeller& aSpeller, IZVSpellerThreading& aThreading, const TSegmentDataList& aSegments,
                 TZVSpellerOptions aOptions)
      : FSpeller(aSpeller),
        FThreading(aThreading),
        FSegments(aSegments),
        FOptions(aOptions),
        FPieces((aSegments.size() + kPieceSegments - 1) / kPieceSegments),
        FPrepared(std::min(FPieces.size(), kPreparedPiecesMax)) {}

  ~TParallelCheck() { Stop(); }

  TParallelCheck(const TParallelCheck&) = delete;
  TParallelCheck& operator=(const TParallelCheck&) = delete;

  size_t PieceCount() const { return FPieces.size(); }

  // Starts up to aWorkers threads, no more than there are pieces; up to aPreparing of them make
  // pieces ahead until BeginChecking. False when none could start.
  bool Start(int aWorkers, int aPreparing) {
    const size_t count = std::min(static_cast<size_t>(std::max(aWorkers, 1)), FPieces.size());
    try {
      while (FThreads.size() < count) {
        const bool prepares = static_cast<int>(FThreads.size()) < aPreparing;
        FThreads.emplace_back([this, prepares] { Work(prepares); });
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for: those that run do all the work.
    }
    return !FThreads.empty();
  }

  // The threads stop making pieces ahead and check them.
  void BeginChecking() {
    {
      const std::lock_guard guard(FLock);
      FChecking = true;
    }
    FRoom.notify_all();
  }

  // Stops the threads and waits for them.
  void Stop() {
    {
      const std::lock_guard guard(FLock);
      FStop = true;
    }
    FRoom.notify_all();
    for (std::thread& t : FThreads) t.join();
    FThreads.clear();
  }

  // The findings of piece aIndex once they are there; null when aWaiting, asked at intervals
  // while they are not, answers false.
  const TPieceFindings* WaitFor(size_t aIndex, TReviewProgress& aProgress) {
    std::unique_lock lock(FLock);
    while (!FPieces[aIndex].Done) {
      if (FDone.wait_for(lock, kWaitSlice) == std::cv_status::no_timeout) continue;
      lock.unlock();
      const bool goOn = aProgress.Waiting();
      lock.lock();
      if (!goOn) return nullptr;
    }
    return &FPieces[aIndex];
  }

  // Piece aIndex has been taken over: its findings are freed and the threads may go further.
  void Release(size_t aIndex) {
    {
      const std::lock_guard guard(FLock);
      FPieces[aIndex] = TPieceFindings();
      FReleased = aIndex + 1;
    }
    FRoom.notify_all();
  }

private:
  void Work(bool aPrepares) {
    // The words asked about most are answered from this thread's own copy.
    const TThreadAnswersScope answers;
    if (aPrepares) PrepareAhead();
    {
      std::unique_lock lock(FLock);
      FRoom.wait(lock, [&] { return FStop || FChecking; });
      if (FStop) return;
    }
    for (;;) {
      const size_t index = FNext.fetch_add(1);
      if (index >= FPieces.size()) return;
      {
        std::unique_lock lock(FLock);
        FRoom.wait(lock, [&] { return FStop || index < FReleased + kPiecesAhead; });
        if (FStop) return;
      }
      TPieceFindings findings = CheckPiece(index);
      {
        const std::lock_guard guard(FLock);
        FPieces[index] = std::move(findings);
        FPieces[index].Done = true;
      }
      FDone.notify_all();
    }
  }

  bool Preparing() const { return !FChecking.load(std::memory_order_relaxed) && !Stopping(); }

  // Makes pieces ahead, in order, until the check begins or the speller makes nothing.
  void PrepareAhead() {
    while (Preparing()) {
      const size_t index = FNextPrepared.fetch_add(1);
      if (index >= FPrepared.size()) return;
      std::vector<std::unique_ptr<TPreparedSegment>> made;
      {
        const std::lock_guard guard(FLock);
        FPrepared[index].Busy = true;
      }
      const size_t first = index * kPieceSegments;
      const size_t last = std::min(first + kPieceSegments, FSegments.size());
      bool more = true;
      try {
        made.reserve(last - first);
        for (size_t i = first; i < last && Preparing(); ++i) {
          made.push_back(FThreading.Prepare(*FSegments[i], FOptions));
          if (!made.back()) {
            made.pop_back();
            more = false;
            break;
          }
        }
      } catch (...) {
        // What was not made ahead is made by the check itself, which reports any error in order.
        qCDebug(platform::lcSpeller) << "Segments not prepared ahead:" << platform::CaughtReason();
      }
      {
        const std::lock_guard guard(FLock);
        FPrepared[index].Segments = std::move(made);
        FPrepared[index].Busy = false;
      }
      FRoom.notify_all();
      if (!more) return;
    }
  }

  // What was made ahead of piece aIndex, once no thread is making it any more.
  std::vector<std::unique_ptr<TPreparedSegment>> TakePrepared(size_t aIndex) {
    if (aIndex >= FPrepared.size()) return {};
    std::unique_lock lock(FLock);
    FRoom.wait(lock, [&] { return !FPrepared[aIndex].Busy; });
    return std::move(FPrepared[aIndex].Segments);
  }

  TPieceFindings CheckPiece(size_t aIndex) {
    TPieceFindings findings;
    const size_t first = aIndex * kPieceSegments;
    const size_t last = std::min(first + kPieceSegments, FSegments.size());
    findings.Segments.reserve(last - first);
    const std::vector<std::unique_ptr<TPreparedSegment>> prepared = TakePrepared(aIndex);
    const TProc collect = [&findings](const QString& aWord) { findings.Words.push_back(aWord); };
    try {
      for (size_t i = first; i < last; ++i) {
        if (Stopping()) break;  // nobody takes these findings over
        TSegmentFinding segment;
        const size_t k = i - first;
        segment.Reported = k < prepared.size()
                               ? FThreading.CheckPrepared(*FSegments[i], *prepared[k], FOptions, segment.Total, collect)
                               : FSpeller.Check(*FSegments[i], FOptions, segment.Total, collect);
        segment.WordsEnd = findings.Words.size();
        findings.Segments.push_back(segment);
      }
    } catch (...) {
      findings.Error = std::current_exception();
    }
    return findings;
  }

  bool Stopping() const { return FStop.load(std::memory_order_relaxed); }

  IZVSpeller& FSpeller;
  IZVSpellerThreading& FThreading;
  const TSegmentDataList& FSegments;
  const TZVSpellerOptions FOptions;

  std::mutex FLock;  // guards FPieces' and FPrepared's contents and FReleased; FStop and FChecking are set under it
  std::condition_variable FDone;  // a piece is done
  std::condition_variable FRoom;  // a piece was released or made ahead, the check begins, or it stops
  std::vector<TPieceFindings> FPieces;
  std::vector<TPreparedPiece> FPrepared;
  size_t FReleased = 0;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FChecking{false};
  std::atomic<size_t> FNext{0};
  std::atomic<size_t> FNextPrepared{0};
  std::vector<std::thread> FThreads;
};

// Stops the threads of a concurrent pass and tells the speller that the pass has ended.
struct TPassEnd {
  TParallelCheck& Work;
  IZVSpellerThreading& Speller;
  ~TPassEnd() {
    Work.Stop();
    Speller.EndConcurrentCheck();
  }
};

// The clock of one check and what it found.
struct TCheckRun {
  TReviewCheck Check;
  std::uint32_t Start = platform::TickCount();
  void StopClock() { Check.ElapsedTime = platform::TickCount() - Start; }
};

// One segment after the other on the calling thread: for spellers that allow nothing else.
bool CheckInOrder(IZVSpeller& aSpeller, const TSegmentDataList& aSegments, TZVSpellerOptions aOptions,
                  TUnknownWordList& aPending, TReviewProgress& aProgress, TReviewCheck& aCheck) {
  for (size_t i = 0; i < aSegments.size(); ++i) {
    TSegmentData* const segment = aSegments[i].get();
    int total = 0;
    const int reported = aSpeller.Check(*segment, aOptions, total,
                                        [&aPending, segment](const QString& aWord) { aPending.Add(aWord, segment); });
    aCheck.WordCount += total;
    if (!aProgress.SegmentChecked(static_cast<int>(i), reported, aCheck.WordCount, aPending.Count())) return false;
  }
  return true;
}

// The findings of the threads taken over piece by piece, exactly as CheckInOrder takes over its own.
bool TakeOverInOrder(TParallelCheck& aWork, const TSegmentDataList& aSegments, TUnknownWordList& aPending,
                     TReviewProgress& aProgress, TReviewCheck& aCheck) {
  for (size_t piece = 0; piece < aWork.PieceCount(); ++piece) {
    const TPieceFindings* const findings = aWork.WaitFor(piece, aProgress);
    if (!findings) return false;
    size_t word = 0;
    for (size_t k = 0; k < findings->Segments.size(); ++k) {
      const size_t index = piece * kPieceSegments + k;
      TSegmentData* const segment = aSegments[index].get();
      const TSegmentFinding& found = findings->Segments[k];
      for (; word < found.WordsEnd; ++word) aPending.Add(findings->Words[word], segment);
      aCheck.WordCount += found.Total;
      if (!aProgress.SegmentChecked(static_cast<int>(index), found.Reported, aCheck.WordCount, aPending.Count()))
        return false;
    }
    if (findings->Error) std::rethrow_exception(findings->Error);
    aWork.Release(piece);
  }
  return true;
}

// On worker threads when the speller allows a concurrent pass, else one segment after the other.
bool CheckOnThreads(IZVSpeller& aSpeller, IZVSpellerThreading& aThreading, const TSegmentDataList& aSegments,
                    TZVSpellerOptions aOptions, TUnknownWordList& aPending, TReviewProgress& aProgress, int aWorkers,
                    TReviewCheck& aCheck) {
  // The threads read segments ahead while this thread waits for the dictionary; one core is
  // left to the opening of the dictionary.
  const int workers = aWorkers > 0 ? aWorkers : DefaultCheckWorkers();
  const int preparing = std::clamp(QThread::idealThreadCount() - 1, 1, workers);
  TParallelCheck work(aSpeller, aThreading, aSegments, aOptions);
  const bool started = work.Start(workers, preparing);
  if (started && aThreading.PrepareConcurrentCheck()) {
    // However the pass ends, the speller hears of it once the threads have stopped.
    const TPassEnd end{work, aThreading};
    work.BeginChecking();
    return TakeOverInOrder(work, aSegments, aPending, aProgress, aCheck);
  }
  work.Stop();
  return CheckInOrder(aSpeller, aSegments, aOptions, aPending, aProgress, aCheck);
}

}  // namespace

int DefaultCheckWorkers() { return std::clamp(QThread::idealThreadCount(), 1, kMaxCheckWorkers); }

TReviewCheck CheckSegments(IZVSpeller* aSpeller, const TSegmentDataList& aSegments, TZVSpellerOptions aOptions,
                           TUnknownWordList& aPending, TReviewProgress& aProgress, int aWorkers) {
  aPending.Clear();
  if (!aSpeller || !aSpeller->Enabled()) return {};

  TCheckRun run;
  if (!aProgress.Started()) {
    run.StopClock();
    return run.Check;
  }
  aSpeller->ReloadSpecialWords();
  bool completed = false;
  if (aSegments.empty()) {
    completed = true;
  } else if (IZVSpellerThreading* const threading = aSpeller->Threading()) {
    completed = CheckOnThreads(*aSpeller, *threading, aSegments, aOptions, aPending, aProgress, aWorkers, run.Check);
  } else {
    completed = CheckInOrder(*aSpeller, aSegments, aOptions, aPending, aProgress, run.Check);
  }
  run.StopClock();
  if (!completed) return run.Check;
  run.Check.Completed = true;
  aProgress.Finished();
  return run.Check;
}
