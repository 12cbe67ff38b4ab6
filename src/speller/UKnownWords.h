#pragma once
// The memo of the dictionary's answers that the speller keeps for the texts it has looked up.

#include "platform/BriefLock.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The dictionary's answers to texts, shared by the threads of a check. Split into shards with a
// lock each, so that threads seldom wait for one another. Bounded: a shard is emptied when it
// grows past its share of aMaxEntries. A thread with a TThreadAnswersScope also keeps a copy of
// the answers it used (see UThreadAnswers.h).
class TKnownWords {
public:
  explicit TKnownWords(qsizetype aMaxEntries);
  // 1 when the text is known, 0 when not, -1 when no answer is remembered.
  int Find(const QString& aText) const;
  void Insert(const QString& aText, bool aKnown);

private:
  static constexpr size_t kShards = 32;
  struct TShard {
    mutable platform::TBriefLock Lock;
    QHash<QString, bool> Answers;
  };
  TShard& ShardOf(const QString& aText) const;

  qsizetype FMaxPerShard;
  mutable std::array<TShard, kShards> FShards;
  const std::uint64_t FId;  // the memo's name for the threads' copies of its answers
};
