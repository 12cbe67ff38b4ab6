#include "speller/UThreadAnswers.h"

#include <atomic>

namespace {

// A plain pointer: the copy belongs to the scope, so that no thread-exit destructor is needed.
thread_local TThreadAnswers* tAnswers = nullptr;
std::atomic<std::uint64_t> gNextMemoId{1};

}  // namespace

TThreadAnswers* TThreadAnswers::For(std::uint64_t aMemo) {
  TThreadAnswers* const answers = tAnswers;
  if (answers && answers->FMemo != aMemo) {
    answers->FAnswers.clear();
    answers->FMemo = aMemo;
  }
  return answers;
}

std::uint64_t TThreadAnswers::NewMemoId() { return gNextMemoId.fetch_add(1, std::memory_order_relaxed); }

int TThreadAnswers::Find(const QString& aText) const {
  const auto it = FAnswers.constFind(aText);
  return it == FAnswers.constEnd() ? -1 : (it.value() ? 1 : 0);
}

void TThreadAnswers::Insert(const QString& aText, bool aKnown) {
  if (FAnswers.size() >= kMaxEntries) FAnswers.clear();
  // A text of its own: the copy is freed on this thread, and must not share its words' data
  // with the words other threads still hold.
  FAnswers.insert(QString(aText.constData(), aText.size()), aKnown);
}

TThreadAnswersScope::TThreadAnswersScope() {
  if (tAnswers) return;
  FOwned = std::make_unique<TThreadAnswers>();
  tAnswers = FOwned.get();
}

TThreadAnswersScope::~TThreadAnswersScope() {
  if (FOwned) tAnswers = nullptr;
}
