// Fuzzes the tokenizer. The first byte picks the options, whether the special words are used and
// how the rest is read (UTF-8, or raw UTF-16 code units so that lone surrogates and U+0000 occur).
// Every finished list must stand in text order without overlap or gap and cover the text up to its
// end or first U+0000; short texts are also compared with the recursive model of the splitting.

#include "../tests/lang/ReferenceSplit.h"
#include "lang/USegment.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const TVtLSpecialWordList& SpecialWords() {
  static const TVtLSpecialWordList list = [] {
    TVtLSpecialWordList l;
    for (const char16_t* t : {u"New York", u"New", u"New York City", u"NASA", u"3M", u"Amsterdam", u"Den Haag", u"a<b>",
                              u"x<ut>", u"www", u"Jan", u"\u00C9cole", u"e.V."})
      l.Add(std::make_unique<TVtLSpecialWord>(QString::fromUtf16(t), swCity, 0, 0));
    l.Sort();
    return l;
  }();
  return list;
}

class TRawList : public TVtLWordList {
public:
  using TVtLWordList::TVtLWordList;
  void PostProcess(QStringView, const TVtLSpecialWordList*) override {}
};

[[noreturn]] void Fail(const char* what, const QString& text) {
  std::fprintf(stderr, "invariant broken: %s\ntext: %s\n", what, text.toUtf8().constData());
  std::abort();
}

void CheckCoverage(const QString& text, const TVtLWordArray& words) {
  qsizetype end = text.indexOf(QChar(0));
  if (end < 0) end = text.size();
  qsizetype at = 0;
  for (const TVtLWord& w : words) {
    if (w.FPos != at) Fail(w.FPos < at ? "overlap or disorder" : "gap", text);
    if (w.FLen <= 0) Fail("empty token", text);
    at += w.FLen;
  }
  if (at != end) Fail("text not covered to its end", text);
}

void CompareWithModel(const QString& text, TVtLWordList::TOptions options) {
  TRawList raw(QStringView(), options);
  raw.FromSegment(text, {}, nullptr);
  const TVtLWordArray& words = raw.Words();
  std::vector<TVtLWord> ref;
  for (std::size_t i = 0; i < words.size();) {
    if (words[i].FClass == wcWhiteSpace || words[i].FClass == wcTag) {
      ref.push_back(words[i++]);
      continue;
    }
    std::size_t j = i;
    while (j < words.size() && words[j].FClass != wcWhiteSpace && words[j].FClass != wcTag) ++j;
    const int start = words[i].FPos;
    const int end = words[j - 1].FPos + words[j - 1].FLen;
    refsplit::AddWord(ref, text, TVtLWord(&raw, start, end - start, wcWord), -1);
    i = j;
  }
  if (ref.size() != words.size()) Fail("splitting differs from the model", text);
  for (std::size_t i = 0; i < ref.size(); ++i)
    if (ref[i].FPos != words[i].FPos || ref[i].FLen != words[i].FLen || ref[i].FClass != words[i].FClass ||
        ref[i].FFlags != words[i].FFlags)
      Fail("splitting differs from the model", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  QString text;
  if (mode & 0x10) {
    text = QString(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
      text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
  } else {
    text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  }
  const auto options = TVtLWordList::TOptions::FromByte(mode & 0x07);
  const TVtLSpecialWordList* words = (mode & 0x08) ? &SpecialWords() : nullptr;

  const TVtLWordList list(text, options, words);
  CheckCoverage(text, list.Words());
  for (const TVtLWord& w : list.Words()) {
    (void)w.ClassAsString();
    (void)w.FlagsAsString();
  }
  if (text.size() <= 64 && !text.contains(QChar(0))) CompareWithModel(text, options);
  return 0;
}
