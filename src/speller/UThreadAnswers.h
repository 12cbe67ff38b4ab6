#pragma once
// Answers remembered per thread. While a TThreadAnswersScope lives on a thread, a memo that the
// thread asks keeps a small copy of the answers it gave there, so that the words a check asks
// about most are found without the lock that the other threads take too. One memo is copied at a
// time: a question to another memo starts the copy afresh.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

class TThreadAnswers {
public:
  // The copy is emptied when it grows past this.
  static constexpr qsizetype kMaxEntries = 4096;

  // This thread's copy for the memo of that id (emptied when it held another memo's); null when
  // no scope lives on this thread.
  static TThreadAnswers* For(std::uint64_t aMemo);
  // A new id for a memo, never given before.
  static std::uint64_t NewMemoId();

  // 1 when the text is known, 0 when not, -1 when no answer is copied.
  int Find(const QString& aText) const;
  void Insert(const QString& aText, bool aKnown);

private:
  friend class TThreadAnswersScope;
  std::uint64_t FMemo = 0;
  QHash<QString, bool> FAnswers;
};

// Gives the thread its copy for as long as the scope lives; a scope inside another changes nothing.
class TThreadAnswersScope {
public:
  TThreadAnswersScope();
  ~TThreadAnswersScope();
  TThreadAnswersScope(const TThreadAnswersScope&) = delete;
  TThreadAnswersScope& operator=(const TThreadAnswersScope&) = delete;

private:
  std::unique_ptr<TThreadAnswers> FOwned;
};
