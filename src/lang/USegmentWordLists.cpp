// The special-words list: reading ".zvsw" and addendum files, the ordinal order, and the searches
// that the tokenizer uses.

#include "lang/USegmentPrivate.h"
#include "platform/Log.h"
#include "platform/PlainFile.h"
#include "platform/Utf16Bytes.h"

#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace {

// Far beyond any real list of special words (the shipped one is a few kilobytes); of a larger file
// only this much is read.
constexpr qint64 kMaxSpecialWordsFileBytes = qint64(64) << 20;

std::u16string_view U16(QStringView s) { return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())}; }

bool IsPrefix(QStringView aPrefix, QStringView aText) {
  return aPrefix.size() <= aText.size() && U16(aText).substr(0, std::size_t(aPrefix.size())) == U16(aPrefix);
}

// The leading run of letters or digits.
QStringView FirstWordOf(QStringView s) {
  qsizetype n = 0;
  while (n < s.size() && vtl::IsLetterOrDigit(s[n].unicode())) ++n;
  return s.first(n);
}

// Leading and trailing code units up to U+0020 are removed.
QStringView TrimLine(QStringView s) {
  qsizetype a = 0;
  qsizetype b = s.size();
  while (a < b && s[a].unicode() <= 0x20) ++a;
  while (b > a && s[b - 1].unicode() <= 0x20) --b;
  return s.sliced(a, b - a);
}

std::uint16_t TypeOf(QStringView s) {
  static const char16_t* const kTypes[] = {u"Country", u"Region",       u"City",   u"Acronym",
                                           u"Name",    u"Organisation", u"Product"};
  for (std::uint16_t i = 0; i < std::size(kTypes); ++i)
    if (vtl::SameIgnoringAsciiCase(s, kTypes[i])) return std::uint16_t(swCountry + i);
  return swNone;
}

char16_t OneOf(QStringView s, const char16_t* allowed) {
  if (s.size() != 1) return 0;
  for (; *allowed; ++allowed)
    if (s[0].unicode() == *allowed) return *allowed;
  return 0;
}

}  // namespace

int TVtLSpecialWordComparer::CompareText(QStringView aLeft, QStringView aRight) {
  return U16(aLeft).compare(U16(aRight));
}

std::unique_ptr<TVtLSpecialWord> ParseSpecialWordLine(QStringView aLine) {
  QStringView fields[4];
  qsizetype start = 0;
  for (int f = 0; f < 4 && start <= aLine.size(); ++f) {
    qsizetype tab = aLine.indexOf(QLatin1Char('\t'), start);
    if (tab < 0) tab = aLine.size();
    fields[f] = aLine.sliced(start, tab - start);
    start = tab + 1;
  }
  if (fields[0].isEmpty()) return nullptr;
  return std::make_unique<TVtLSpecialWord>(fields[0].toString(), TypeOf(fields[1]), OneOf(fields[2], u"FMN"),
                                           OneOf(fields[3], u"NPS"));
}

TVtLSpecialWordList::TVtLSpecialWordList(const QString& aFileName) {
  if (!aFileName.isEmpty()) LoadFromFile(aFileName, false);
}

void TVtLSpecialWordList::LoadFromFile(const QString& aFileName, bool aIsAddendum) {
  if (aFileName.isEmpty()) return;
  const QFileInfo info(aFileName);
  if (!info.exists() || info.isDir()) return;
  if (!aIsAddendum) Clear();

  // Only a plain file is read (a pipe or device would block or never end), and only up to a cap.
  // Addendum files are the user's own word lists and are never read through a link.
  const platform::TReadResult read = platform::ReadPlainFile(
      aFileName, kMaxSpecialWordsFileBytes, aIsAddendum ? platform::TLinks::Refuse : platform::TLinks::Follow);
  if (!read.Read()) {
    const char* const why =
        read.Status == platform::TReadStatus::NotPlain ? "it is not a plain file" : "it cannot be read";
    throw EVtLFileError("Cannot open file \"" + aFileName.toStdString() + "\": " + why);
  }

  // Whatever goes wrong from here on ends the reading; what was read stays and is sorted.
  try {
    QString text = platform::DecodeMarkedText(read.Bytes);
    // Past the cap the reading ends as after a read error, without the line that the cap cut.
    if (read.Status == platform::TReadStatus::TooLarge) text.truncate(std::max<qsizetype>(text.lastIndexOf(u'\n'), 0));
    const bool upperVariants = !aIsAddendum;
    for (const QStringView rawLine : QStringView(text).tokenize(QLatin1Char('\n'))) {
      const QStringView line = TrimLine(rawLine);
      if (line.isEmpty() || line[0] == u'#') continue;
      auto entry = ParseSpecialWordLine(line);
      if (!entry) continue;
      std::unique_ptr<TVtLSpecialWord> upper;
      if (upperVariants) {
        QString upperText = entry->FText.toUpper();
        if (upperText != entry->FText)
          upper = std::make_unique<TVtLSpecialWord>(std::move(upperText), entry->FType, entry->FGender, entry->FNumber);
      }
      Add(std::move(entry));
      if (upper) Add(std::move(upper));
    }
  } catch (const std::exception& e) {
    qCDebug(platform::lcSpeller) << "Special words read in part from" << aFileName << ":"
                                 << QString::fromLocal8Bit(e.what());
  }
  Sort();
}

void TVtLSpecialWordList::Add(std::unique_ptr<TVtLSpecialWord> aWord) {
  if (!aWord) return;
  FMaxLength = std::max(FMaxLength, aWord->FText.size());
  if (!aWord->FText.isEmpty()) FFirstUnits.set(aWord->FText[0].unicode());
  FItems.push_back(std::move(aWord));
}

void TVtLSpecialWordList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
    return TVtLSpecialWordComparer::CompareText(a->FText, b->FText) < 0;
  });
  IndexPrefixes();
}

// The sorted list read as a tree: an entry's parent is the longest other entry that is a prefix
// of it (of equal entries, the last one stands for all of them). A text's longest prefix among
// the entries is then an ancestor of the greatest entry below it, reached by the jump pointers in
// a number of steps logarithmic in the depth (each jump skips a run of ancestors whose length
// doubles, as in Myers' skew-binary lists). FLastBreak keeps where Find's chain of entries that
// continue one another by their first word is broken, so that the search gives the same entry
// as walking back over them one by one.
void TVtLSpecialWordList::IndexPrefixes() {
  const int n = Count();
  FParent.assign(std::size_t(n), -1);
  FJump.assign(std::size_t(n), -1);
  FLastBreak.assign(std::size_t(n), -1);
  std::vector<int> depth(std::size_t(n), 0);
  std::vector<int> chain;  // the entries that are prefixes of the one before, shortest first
  for (int i = 0; i < n; ++i) {
    const QStringView text = Items(i).FText;
    while (!chain.empty() && !IsPrefix(Items(chain.back()).FText, text)) chain.pop_back();
    int parent = chain.empty() ? -1 : chain.back();
    if (parent >= 0 && Items(parent).FText.size() == text.size()) {
      chain.pop_back();
      parent = FParent[std::size_t(parent)];
    }
    chain.push_back(i);
    const auto u = std::size_t(i);
    FParent[u] = parent;
    if (parent < 0) {
      FJump[u] = i;
    } else {
      const auto p = std::size_t(parent);
      const auto j = std::size_t(FJump[p]);
      depth[u] = depth[p] + 1;
      const bool evenRun = depth[p] - depth[j] == depth[j] - depth[std::size_t(FJump[j])];
      FJump[u] = evenRun ? FJump[j] : parent;
    }
    if (i + 1 < n) {
      const QStringView firstWord = FirstWordOf(text);
      const bool broken = firstWord.isEmpty() || !IsPrefix(firstWord, Items(i + 1).FText);
      FLastBreak[u] = broken ? i : (i > 0 ? FLastBreak[u - 1] : -1);
    }
  }
}

bool TVtLSpecialWordList::BinarySearch(QStringView aText, int& aIndex) const {
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), aText, [](const auto& item, QStringView text) {
    return TVtLSpecialWordComparer::CompareText(item->FText, text) < 0;
  });
  aIndex = int(it - FItems.begin());
  return it != FItems.end() && TVtLSpecialWordComparer::CompareText((*it)->FText, aText) == 0;
}

bool TVtLSpecialWordList::Find(QStringView aText, int& aPos) const {
  // Only the first code units up to one past the longest entry decide the search, so the text is
  // cut there before its end (the first U+0000) is looked for.
  const QStringView head = aText.first(std::min<qsizetype>(aText.size(), FMaxLength + 1));
  const qsizetype nul = head.indexOf(QChar(0));
  const QStringView text = nul >= 0 ? head.first(nul) : head;
  // Every prefix of the text starts with its first code unit.
  if (text.isEmpty() || !HasEntryStartingWith(text[0].unicode())) return false;
  // Entries added since the last Sort are not searchable yet.
  if (FParent.size() != FItems.size()) return false;
  int index = -1;
  if (BinarySearch(text, index)) {
    aPos = index;
    return true;
  }
  // The greatest entry below the text starts with every entry that lies between the text's
  // longest prefix and the text; that prefix is the longest ancestor of it that the text shares.
  const int below = index - 1;
  if (below < 0) return false;
  const std::u16string_view t = U16(text);
  const std::u16string_view b = U16(Items(below).FText);
  const auto common = qsizetype(std::mismatch(t.begin(), t.end(), b.begin(), b.end()).first - t.begin());
  int v = below;
  while (Items(v).FText.size() > common) {
    const int jump = FJump[std::size_t(v)];
    if (jump != v && Items(jump).FText.size() > common) {
      v = jump;
    } else {
      v = FParent[std::size_t(v)];
      if (v < 0) return false;
    }
  }
  // Walking back from the entry below, the first entry whose first word the next one does not
  // continue ends the search.
  if (v != below && v <= FLastBreak[std::size_t(below - 1)]) return false;
  aPos = v;
  return true;
}
