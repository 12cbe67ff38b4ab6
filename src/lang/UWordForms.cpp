#include "lang/UWordForms.h"

#include "lang/UTextScan.h"
#include "platform/PlainFile.h"

#include <QHash>
#include <algorithm>
#include <bit>

namespace {

// Far beyond the forms of any dictionary; a larger file is not read.
constexpr qint64 kMaxFormsBytes = qint64(64) << 20;

size_t HashOf(QStringView aForm) { return qHash(aForm, 0); }

// A slot holds 1 + the form's offset in the low half and bits of the form's hash in the high half,
// so that a probe compares texts only where the hashes agree: most questions are misses.
std::uint64_t SlotOf(std::uint32_t aStart, size_t aHash) {
  return (std::uint64_t(aHash >> 32 ^ aHash) << 32) | (std::uint64_t(aStart) + 1);
}
std::uint32_t StartOf(std::uint64_t aSlot) { return static_cast<std::uint32_t>(aSlot) - 1; }
bool SameHash(std::uint64_t aSlot, size_t aHash) {
  return (aSlot >> 32) == (std::uint64_t(aHash >> 32 ^ aHash) & 0xFFFFFFFFu);
}

// A form ends at the tab before its marks or at the end of its line.
bool EndsForm(QChar c) { return c == u'\n' || c == u'\t' || c == u'\r'; }

// A front before a hyphen counts from this length on, and when this many forms write it so: a single
// hyphenated form ("gede-escaleerd") does not make its front a prefix.
constexpr qsizetype kMinHyphenFront = 3;
constexpr int kMinHyphenFrontForms = 2;

// The text before the first hyphen of a form, when it is a front that may count (see IsHyphenFront).
QStringView HyphenFrontOf(QStringView aForm) {
  const qsizetype hyphen = aForm.indexOf(u'-');
  if (hyphen < kMinHyphenFront || hyphen + 1 == aForm.size()) return {};
  const QStringView front = aForm.first(hyphen);
  const auto letter = [](QChar c) { return vtl::IsLetter(c.unicode()); };
  return std::all_of(front.begin(), front.end(), letter) ? front : QStringView();
}

}  // namespace

bool TWordForms::LoadFromFile(const QString& aFileName) {
  platform::TReadResult read = platform::ReadPlainFile(aFileName, kMaxFormsBytes);
  if (read.Status != platform::TReadStatus::Ok) {
    LoadFromText({});
    return false;
  }
  LoadFromText(QString::fromUtf8(read.Bytes));
  return true;
}

void TWordForms::LoadFromText(QStringView aText) {
  FText = aText.toString();
  if (!FText.endsWith(u'\n')) FText += u'\n';
  std::vector<std::uint32_t> starts;
  starts.reserve(static_cast<size_t>(FText.size() / 8));
  for (qsizetype i = 0, n = FText.size(); i < n;) {
    const qsizetype lineEnd = FText.indexOf(u'\n', i);
    // A line without a form (empty, or marks alone) is passed over.
    if (lineEnd > i && !EndsForm(FText[i])) starts.push_back(static_cast<std::uint32_t>(i));
    i = lineEnd + 1;
  }
  FCount = 0;
  QHash<QString, int> fronts;  // the hyphenated forms that each front begins
  // At most half of the slots in use: a miss, the common answer, ends after a probe or two.
  const size_t size = std::bit_ceil(std::max<size_t>(16, starts.size() * 2));
  FSlots.assign(size, 0);
  for (const std::uint32_t start : starts) {
    const QStringView form = FormAt(start);
    const size_t hash = HashOf(form);
    size_t slot = hash & (size - 1);
    bool duplicate = false;
    while (FSlots[slot] != 0) {
      if (SameHash(FSlots[slot], hash) && FormAt(StartOf(FSlots[slot])) == form) {
        duplicate = true;
        break;
      }
      slot = (slot + 1) & (size - 1);
    }
    if (duplicate) continue;
    FSlots[slot] = SlotOf(start, hash);
    ++FCount;
    if (const QStringView front = HyphenFrontOf(form); !front.isEmpty() && !(MarksAt(start) & fmName))
      ++fronts[front.toString()];
  }
  FHyphenFronts.clear();
  for (auto it = fronts.cbegin(); it != fronts.cend(); ++it)
    if (it.value() >= kMinHyphenFrontForms) FHyphenFronts.insert(it.key());
}

bool TWordForms::IsHyphenFront(QStringView aFront) const {
  return aFront.size() >= kMinHyphenFront && FHyphenFronts.contains(aFront.toString());
}

QStringView TWordForms::FormAt(std::uint32_t aStart) const {
  const QStringView rest = QStringView(FText).sliced(aStart);
  qsizetype end = 0;
  while (end < rest.size() && !EndsForm(rest[end])) ++end;
  return rest.first(end);
}

std::uint8_t TWordForms::MarksAt(std::uint32_t aStart) const {
  const QStringView rest = QStringView(FText).sliced(aStart);
  qsizetype i = 0;
  while (i < rest.size() && !EndsForm(rest[i])) ++i;
  std::uint8_t marks = 0;
  for (; i < rest.size() && rest[i] != u'\n'; ++i) {
    switch (rest[i].unicode()) {
      case u'n': marks |= fmName; break;
      case u's': marks |= fmLinksWithS; break;
      case u'c': marks |= fmCompoundPart; break;
      case u'b': marks |= fmBeginsCompounds; break;
      default: break;
    }
  }
  return marks;
}

TWordForms::TEntry TWordForms::Find(QStringView aForm) const {
  if (FSlots.empty() || aForm.isEmpty()) return {};
  const size_t mask = FSlots.size() - 1;
  const size_t hash = HashOf(aForm);
  for (size_t slot = hash & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
    if (!SameHash(FSlots[slot], hash)) continue;
    const std::uint32_t start = StartOf(FSlots[slot]);
    if (FormAt(start) == aForm) return {true, MarksAt(start)};
  }
  return {};
}
