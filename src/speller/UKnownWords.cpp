// The memo of the dictionary's answers, in shards, with each thread's own copy in front of it.
#include "speller/UKnownWords.h"

#include "speller/UThreadAnswers.h"

#include <algorithm>
#include <mutex>

TKnownWords::TKnownWords(qsizetype aMaxEntries)
    : FMaxPerShard(std::max<qsizetype>(1, aMaxEntries / static_cast<qsizetype>(kShards))),
      FId(TThreadAnswers::NewMemoId()) {}

TKnownWords::TShard& TKnownWords::ShardOf(const QString& aText) const {
  // Mixed further than QHash's buckets need: neighbouring hashes must not share a shard.
  const size_t h = qHash(aText) * 0x9E3779B97F4A7C15ull;
  return FShards[(h >> 58) % kShards];
}

int TKnownWords::Find(const QString& aText) const {
  TThreadAnswers* const copy = TThreadAnswers::For(FId);
  if (copy)
    if (const int answer = copy->Find(aText); answer >= 0) return answer;
  int answer = -1;
  {
    const TShard& shard = ShardOf(aText);
    const std::lock_guard guard(shard.Lock);
    const auto it = shard.Answers.constFind(aText);
    if (it != shard.Answers.constEnd()) answer = it.value() ? 1 : 0;
  }
  if (copy && answer >= 0) copy->Insert(aText, answer != 0);
  return answer;
}

void TKnownWords::Insert(const QString& aText, bool aKnown) {
  {
    TShard& shard = ShardOf(aText);
    const std::lock_guard guard(shard.Lock);
    if (shard.Answers.size() >= FMaxPerShard) shard.Answers.clear();
    shard.Answers.insert(aText, aKnown);
  }
  if (TThreadAnswers* const copy = TThreadAnswers::For(FId)) copy->Insert(aText, aKnown);
}
