/*
 * Keeps unknown words in a list ordered by the user's collation, with one entry for all written
 * forms that share a key. Adding a word folds it to its key, searches for that key, and either
 * reuses the entry found or inserts a new one at the position the search returned. The entries lie
 * in chunks, and FChunkStart and FCount must agree with the chunk sizes after every change,
 * because access by index depends on them. An open bulk insert suspends the order, and closing the
 * outermost one sorts everything again. Speller options are also converted to and from plain bits.
 */
#include "model/UZVSpellerClasses.h"

#include "platform/Platform.h"

#include <QCollator>
#include <algorithm>
#include <cassert>

namespace {

// Entries per chunk: small enough that an insertion moves little, large enough that the chunk
// index stays short.
constexpr size_t kChunkCapacity = 512;

// Each entry stores its sort key, so a binary search collates only the sought text and then
// compares ready-made keys.
QCollatorSortKey SortKeyOf(const QString& aKey) { return platform::UserCollator().sortKey(aKey); }

int CompareSortKeys(const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); }

}  // namespace

// ---- TSegmentData ---------------------------------------------------------------------------------

TSegmentData::TSegmentData(void* aId, QString aSource, QString aTarget)
    : FId(aId), FSource(std::move(aSource)), FTarget(std::move(aTarget)) {}

// ---- TUnknownWord ---------------------------------------------------------------------------------

TUnknownWord::TUnknownWord(QString aText) : FText(std::move(aText)) {}

namespace {

// Whether the text holds a lowercase letter (Unicode Ll), reading surrogate pairs as one character.
bool HasLowercaseLetter(QStringView aWord) {
  for (qsizetype i = 0; i < aWord.size(); ++i) {
    char32_t c = aWord[i].unicode();
    if (aWord[i].isHighSurrogate() && i + 1 < aWord.size() && aWord[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(aWord[i], aWord[i + 1]);
      ++i;
    }
    if (QChar::category(c) == QChar::Letter_Lowercase) return true;
  }
  return false;
}

}  // namespace

// A word without any lowercase letter is its own key, so "NATO" stays apart from "Nato", whose key
// is "nato". Folding a key again leaves it unchanged, which UpdateText relies on.
QString TUnknownWord::KeyOf(QStringView aWord) {
  if (!HasLowercaseLetter(aWord)) return aWord.toString();
  // Character by character with the simple (length-keeping) invariant mapping.
  QString key = aWord.toString();
  QChar* out = key.data();
  for (qsizetype i = 0; i < key.size();) {
    const QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < key.size() && out[i + 1].isLowSurrogate()) {
      const char32_t lowered = QChar::toLower(QChar::surrogateToUcs4(c, out[i + 1]));
      // The key is written in place, so a pair may be replaced only by a pair; a mapping of
      // another length leaves the character as it was.
      if (QChar::requiresSurrogates(lowered)) {
        out[i] = QChar(QChar::highSurrogate(lowered));
        out[i + 1] = QChar(QChar::lowSurrogate(lowered));
      }
      i += 2;
      continue;
    }
    const char32_t lowered = QChar::toLower(c.unicode());
    if (!QChar::requiresSurrogates(lowered)) out[i] = QChar(static_cast<char16_t>(lowered));
    ++i;
  }
  return key;
}

void TUnknownWord::SetText(const QString& aValue) {
  if (aValue == FText) return;
  FText = aValue;
  FKey.clear();
}

// An empty FKey means "not computed yet", which is why SetText clears it.
const QString& TUnknownWord::GetKey() const {
  if (FKey.isEmpty()) FKey = KeyOf(FText);
  return FKey;
}

// FKey needs no clearing here, because the key of a key is that key. With "Huis" stored, the form
// "huis" changes the text to "huis".
void TUnknownWord::UpdateText(const QString& aWord) {
  if (aWord != FText) FText = GetKey();
}

// ---- TUnknownWordList -----------------------------------------------------------------------------

TUnknownWordList::TUnknownWordList() = default;
TUnknownWordList::~TUnknownWordList() = default;

// Takes the last chunk that starts at or before aIndex: with starts 0, 256 and 600, index 256
// gives chunk 1, offset 0. aIndex must lie in [0, FCount).
std::pair<size_t, size_t> TUnknownWordList::Locate(int aIndex) const {
  assert(aIndex >= 0 && aIndex < FCount);
  const auto it = std::upper_bound(FChunkStart.begin(), FChunkStart.end(), aIndex);
  const auto chunk = static_cast<size_t>(it - FChunkStart.begin()) - 1;
  return {chunk, static_cast<size_t>(aIndex - FChunkStart[chunk])};
}

const TUnknownWordList::Entry& TUnknownWordList::At(int aIndex) const {
  const auto [chunk, offset] = Locate(aIndex);
  return FChunks[chunk][offset];
}

TUnknownWordList::Entry& TUnknownWordList::At(int aIndex) {
  const auto [chunk, offset] = Locate(aIndex);
  return FChunks[chunk][offset];
}

const QString& TUnknownWordList::GetText(int aIndex) const { return At(aIndex).key; }

TUnknownWord* TUnknownWordList::GetUnknownWord(int aIndex) const { return At(aIndex).word.get(); }

// Needed whenever a chunk is added or removed. Sizes 256, 257 and 3 give starts 0, 256 and 513 and
// an FCount of 516.
void TUnknownWordList::RebuildOffsets() {
  FChunkStart.resize(FChunks.size());
  int start = 0;
  for (size_t i = 0; i < FChunks.size(); ++i) {
    FChunkStart[i] = start;
    start += static_cast<int>(FChunks[i].size());
  }
  FCount = start;
}

// Binary search over the ordered keys: on a match the position is the matching entry, otherwise
// the position where the key would be inserted.
bool TUnknownWordList::FindSorted(const QCollatorSortKey& aSortKey, int& aIndex) const {
  // First the chunk: the first whose last key is not smaller than the sought key.
  const auto chunkIt = std::partition_point(
      FChunks.begin(), FChunks.end(), [&](const Chunk& c) { return CompareSortKeys(c.back().sortKey, aSortKey) < 0; });
  // Every key is smaller, or the list is empty: the new entry belongs at the end. Reading back()
  // above requires that no chunk is ever empty.
  if (chunkIt == FChunks.end()) {
    aIndex = FCount;
    return false;
  }
  const auto chunk = static_cast<size_t>(chunkIt - FChunks.begin());
  const Chunk& entries = *chunkIt;
  const auto it = std::partition_point(entries.begin(), entries.end(),
                                       [&](const Entry& e) { return CompareSortKeys(e.sortKey, aSortKey) < 0; });
  aIndex = FChunkStart[chunk] + static_cast<int>(it - entries.begin());
  return it != entries.end() && CompareSortKeys(it->sortKey, aSortKey) == 0;
}

// While a bulk insert is open the entries are not ordered: a linear scan, new keys go at the end.
bool TUnknownWordList::FindUnordered(const QString& aKey, int& aIndex) const {
  int index = 0;
  for (const Chunk& chunk : FChunks) {
    for (const Entry& e : chunk) {
      if (platform::CompareUserLocale(e.key, aKey) == 0) {
        aIndex = index;
        return true;
      }
      ++index;
    }
  }
  // The end is the insertion position here, which keeps a bulk insert from moving entries; Sort
  // puts them in order later.
  aIndex = FCount;
  return false;
}

// aWord is sought as given, without folding, so callers that want written forms to meet pass it
// through KeyOf first. Equality is that of the user's collation.
bool TUnknownWordList::Find(const QString& aWord, int& aIndex) const {
  if (!Ordered()) return FindUnordered(aWord, aIndex);
  return FindSorted(SortKeyOf(aWord), aIndex);
}

// aIndex must be the position that Find returned, or the order is lost. FCount or more appends to
// the last chunk.
void TUnknownWordList::InsertAt(int aIndex, Entry aEntry) {
  if (FChunks.empty()) {
    FChunks.emplace_back();
    FChunkStart.assign(1, 0);
  }
  size_t chunk = FChunks.size() - 1;
  size_t offset = FChunks[chunk].size();
  if (aIndex < FCount) std::tie(chunk, offset) = Locate(aIndex);
  Chunk& target = FChunks[chunk];
  target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), std::move(aEntry));
  // The 513th entry splits the chunk: 256 stay and 257 move to a new chunk right after it.
  // Inserting that chunk may move the others, so target must not be used afterwards.
  if (target.size() > kChunkCapacity) {
    Chunk upper(std::make_move_iterator(target.begin() + kChunkCapacity / 2), std::make_move_iterator(target.end()));
    target.erase(target.begin() + kChunkCapacity / 2, target.end());
    FChunks.insert(FChunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(upper));
    RebuildOffsets();
    return;
  }
  for (size_t i = chunk + 1; i < FChunkStart.size(); ++i) ++FChunkStart[i];
  ++FCount;
}

TUnknownWordList::Entry TUnknownWordList::RemoveAt(int aIndex) {
  const auto [chunk, offset] = Locate(aIndex);
  Chunk& entries = FChunks[chunk];
  Entry entry = std::move(entries[offset]);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(offset));
  // An emptied chunk is dropped at once, since FindSorted reads the last entry of each chunk.
  if (entries.empty()) {
    FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(chunk));
    RebuildOffsets();
  } else {
    for (size_t i = chunk + 1; i < FChunkStart.size(); ++i) --FChunkStart[i];
    --FCount;
  }
  return entry;
}

// The list owns the returned word. The pointer survives insertions, splits and sorting, which move
// only the entry that holds it, and ends when the word is deleted or the list cleared.
TUnknownWord* TUnknownWordList::Add(const QString& aWord, TSegmentData* aSegmentData) {
  const QString key = TUnknownWord::KeyOf(aWord);
  int index = 0;
  TUnknownWord* word = nullptr;
  if (Find(key, index)) {
    word = At(index).word.get();
  } else {
    auto created = std::make_unique<TUnknownWord>(aWord);
    word = created.get();
    InsertAt(index, Entry{key, SortKeyOf(key), std::move(created)});
  }
  // A second written form turns the shown text into the key; the cached key stays.
  if (aWord != word->Text()) word->UpdateText(aWord);
  word->Add(aSegmentData);
  return word;
}

// Ownership passes only on success; on false, for null or a key already present, the caller's
// pointer is untouched.
bool TUnknownWordList::Add(std::unique_ptr<TUnknownWord>& aUnknownWord) {
  if (!aUnknownWord) return false;
  const QString key = aUnknownWord->Key();
  int index = 0;
  if (Find(key, index)) return false;
  InsertAt(index, Entry{key, SortKeyOf(key), std::move(aUnknownWord)});
  return true;
}

void TUnknownWordList::Delete(int aIndex) { RemoveAt(aIndex); }

void TUnknownWordList::Delete(const QString& aWord) {
  int index = 0;
  if (Find(aWord, index)) RemoveAt(index);
}

// Hands the word to the caller, whereas Delete destroys it with the returned entry.
std::unique_ptr<TUnknownWord> TUnknownWordList::Extract(int aIndex) { return std::move(RemoveAt(aIndex).word); }

void TUnknownWordList::Clear() {
  FChunks.clear();
  RebuildOffsets();
}

void TUnknownWordList::BeginBulkInsert() {
  // A count below zero, left by an EndBulkInsert without a matching begin, starts afresh, so that
  // this call counts as the outermost.
  if (FBulkInsertCount <= 0) FBulkInsertCount = 0;
  ++FBulkInsertCount;
}

void TUnknownWordList::EndBulkInsert() {
  --FBulkInsertCount;
  // Nested bulk inserts sort once, when the outermost ends.
  if (FBulkInsertCount == 0) Sort();
}

void TUnknownWordList::Sort() {
  std::vector<Entry> all;
  all.reserve(static_cast<size_t>(FCount));
  for (Chunk& chunk : FChunks)
    for (Entry& e : chunk) all.push_back(std::move(e));
  // Entries with equal sort keys keep their order of insertion. Indexes obtained before the sort
  // no longer hold.
  std::stable_sort(all.begin(), all.end(),
                   [](const Entry& a, const Entry& b) { return CompareSortKeys(a.sortKey, b.sortKey) < 0; });
  FChunks.clear();
  // Chunks are filled only halfway, leaving room for later insertions before a split: 600 entries
  // become 256, 256 and 88.
  for (size_t i = 0; i < all.size(); i += kChunkCapacity / 2) {
    const size_t end = std::min(all.size(), i + kChunkCapacity / 2);
    FChunks.emplace_back(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(i)),
                         std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  RebuildOffsets();
}

// ---- Options ----------------------------------------------------------------------------------------

std::int32_t SpellerOptionsToBits(TZVSpellerOptions aOptions) { return aOptions.ToByte(); }

// Bits outside kMask are dropped. The unsigned cast makes a negative value count as its plain bit
// pattern.
TZVSpellerOptions BitsToSpellerOptions(std::int32_t aBits) {
  return TZVSpellerOptions::FromByte(
      static_cast<std::uint8_t>(static_cast<std::uint32_t>(aBits) & TZVSpellerOptions::kMask));
}
