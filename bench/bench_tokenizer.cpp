// Speed of the tokenizer: realistic Dutch targets (the translations of the PO catalogues in the
// test data) with and without the shipped special-words list, and hostile segments of a million
// code units. Prints MB/s (of UTF-8 text) and tokens/s; the time per token is their inverse.

#include "lang/USegment.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Turns a backslash and the unit after it into one character: n gives a line feed, t a tab, and
// anything else stands for itself, so \" becomes a plain quote. A backslash at the very end has
// nothing to escape and is kept.
QString Unescape(QStringView s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    // Stepping over the escaped unit here keeps it from being read again: two backslashes followed
    // by n give one backslash and the letter n, not a line feed.
    const QChar c = s[++i];
    out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
  }
  return out;
}

// The translations (msgstr) of every catalogue, one segment each.
const std::vector<QString>& Corpus() {
  // Built on the first call and kept for the whole run; Tokenize asks for it before its timed
  // loop, so reading the files is not measured.
  static const std::vector<QString> segments = [] {
    std::vector<QString> out;
    const QDir dir(QStringLiteral(ZV_SOURCE_DIR "/tests/data/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files)) {
      QFile file(dir.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      QString current;
      bool inTranslation = false;
      // Closes the translation being collected, if there is one. An entry whose msgstr stayed
      // empty adds no segment.
      auto finish = [&] {
        if (inTranslation && !current.isEmpty()) out.push_back(current);
        current.clear();
        inTranslation = false;
      };
      for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const bool quoted = line.endsWith(QLatin1Char('"'));
        // The prefix also matches plural forms such as msgstr[1], and each of them becomes a
        // segment of its own.
        if (line.startsWith(QLatin1String("msgstr")) && quoted) {
          finish();
          inTranslation = true;
          const qsizetype q = line.indexOf(QLatin1Char('"'));
          // Takes what lies between the quotes: for msgstr "ab" the size is 11 and q is 7, so 2
          // units are taken from position 8.
          current = Unescape(QStringView(line).sliced(q + 1, line.size() - q - 2));
        } else if (line.startsWith(QLatin1Char('"')) && quoted && line.size() >= 2) {
          // Continuation lines of a msgid look the same; the flag is false there, which keeps
          // source text out of the corpus.
          if (inTranslation) current += Unescape(QStringView(line).sliced(1, line.size() - 2));
        } else {
          finish();
        }
      }
      // A file that does not end in a line break may stop inside a translation, which would be
      // lost without this call.
      finish();
    }
    return out;
  }();
  return segments;
}

const TVtLSpecialWordList* ShippedSpecialWords() {
  static const std::unique_ptr<TVtLSpecialWordList> list = [] {
    auto l = std::make_unique<TVtLSpecialWordList>();
    l->LoadFromFile(QStringLiteral(ZV_SOURCE_DIR "/data/nl_NL.zvsw"), false);
    return l;
  }();
  return list.get();
}

// Both totals must cover all iterations, because the rates divide them by the time of the whole
// run: 2,000,000 tokens in 0.25 s show as 8M tokens/s and 125n s/token. Zero bytes leaves out the
// MB/s figure.
void Report(benchmark::State& state, std::int64_t bytes, std::int64_t tokens) {
  if (bytes) state.SetBytesProcessed(bytes);
  state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
  // Seconds per token, shown with an SI prefix ("120n" is 120 ns).
  state.counters["s/token"] =
      benchmark::Counter(double(tokens), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Tokenize(benchmark::State& state, const TVtLSpecialWordList* words) {
  const auto& segments = Corpus();
  std::int64_t bytes = 0;
  // Counted ahead of the timed loop, as the conversion to UTF-8 serves only the MB/s figure. This
  // is the size of one pass, so it is multiplied by the iterations below, while tokens already
  // adds up over them.
  for (const QString& s : segments) bytes += s.toUtf8().size();
  std::int64_t tokens = 0;
  TVtLWordList list;
  for (auto _ : state) {
    for (const QString& s : segments) {
      list.FromSegment(s, {opCleanAllRTFEscapedChars}, words);
      tokens += std::int64_t(list.Words().size());
    }
  }
  state.counters["segments"] = double(segments.size());
  state.counters["entries"] = words ? double(words->Count()) : 0.0;
  Report(state, bytes * std::int64_t(state.iterations()), tokens);
}

void BM_CorpusWithoutSpecialWords(benchmark::State& state) { Tokenize(state, nullptr); }
// The list is loaded while the argument is evaluated, before the timing starts.
void BM_CorpusWithSpecialWords(benchmark::State& state) { Tokenize(state, ShippedSpecialWords()); }
BENCHMARK(BM_CorpusWithoutSpecialWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusWithSpecialWords)->Unit(benchmark::kMillisecond);

// ---- Hostile segments of about a million code units ------------------------------------------------

QString Hostile(int which, int kUnits) {
  switch (which) {
    case 0: return QString(kUnits, QLatin1Char('!'));
    case 1: return QString(kUnits, QLatin1Char('.'));
    case 2: return QString(kUnits, QLatin1Char('('));
    case 3: return QString(kUnits, QLatin1Char('a'));
    // Whole repeats only, so the length can fall just short of kUnits: 1,000,000 / 3 gives 333,333
    // tags, or 999,999 units.
    case 4: return QStringLiteral("<b>").repeated(kUnits / 3);
    case 5: return QStringLiteral("<a b='").repeated(kUnits / 6);
    case 6: return QString(kUnits, QChar(0xD800));
    case 7: {
      QString s = QStringLiteral("een huis, ").repeated(kUnits / 10);
      s[kUnits / 2] = QChar(0);
      return s;
    }
    case 8: return QStringLiteral("a'").repeated(kUnits / 2);
    case 9: return QStringLiteral("a. ").repeated(kUnits / 3);
    case 10: return QString(kUnits, QLatin1Char('(')) + QStringLiteral("@a.b");
    case 11: return QStringLiteral("a-").repeated(kUnits / 2);
    default: return {};
  }
}

const char* const kHostileNames[] = {"punctuation run", "dot run",       "bracket run",     "one long word",
                                     "nested tags",     "open tags",     "lone surrogates", "NUL in the middle",
                                     "apostrophes",     "abbreviations", "brackets then @", "hyphen chain"};

// Two sizes of each, to show that the time grows linearly with the length.
void BM_Hostile(benchmark::State& state) {
  const int which = int(state.range(0));
  const QString text = Hostile(which, int(state.range(1)));
  state.SetLabel(kHostileNames[which]);
  const TVtLWordList::TOptions options{opCleanAllRTFEscapedChars, opNonBreakableApostrophes};
  std::int64_t tokens = 0;
  TVtLWordList list(QStringView(), options);
  for (auto _ : state) {
    list.FromSegment(text, options, ShippedSpecialWords());
    tokens += std::int64_t(list.Words().size());
  }
  Report(state, 0, tokens);
  // With linear time this rate stays about the same for both sizes; with quadratic time it would
  // halve at 1,000,000 units.
  state.counters["units/s"] =
      benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Twelve cases in two sizes make 24 runs; the first argument picks the case and the second its
// length.
BENCHMARK(BM_Hostile)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {500000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// ---- Special words that share their first word -----------------------------------------------------

// An addendum of N entries "een zorv<letters>q", all continuing the same first word, loaded from
// its file as the speller loads one.
std::unique_ptr<TVtLSpecialWordList> SharedFirstWordList(int aEntries) {
  const QString file = QDir::temp().filePath(QStringLiteral("zv-bench-shared-%1.zvsw").arg(aEntries));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    QByteArray bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < aEntries; ++i) {
      QByteArray letters;
      for (int n = i; letters.isEmpty() || n > 0; n /= 26) letters += char('a' + n % 26);
      bytes += "een zorv" + letters + "q\r\n";
    }
    out.write(bytes);
  }
  auto list = std::make_unique<TVtLSpecialWordList>();
  list->LoadFromFile(file, true);
  QFile::remove(file);
  return list;
}

void BM_SharedFirstWordLoad(benchmark::State& state) {
  for (auto _ : state) {
    const auto list = SharedFirstWordList(int(state.range(0)));
    benchmark::DoNotOptimize(list->Count());
  }
}
BENCHMARK(BM_SharedFirstWordLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A text of 1,000 "een zorw": every word "een" is looked up, and the greatest entry below it is the
// last of the entries that share "een".
void BM_SharedFirstWordLookups(benchmark::State& state) {
  const auto words = SharedFirstWordList(int(state.range(0)));
  const QString text = QStringLiteral("een zorw ").repeated(1000);
  std::int64_t tokens = 0;
  TVtLWordList list;
  for (auto _ : state) {
    list.FromSegment(text, {}, words.get());
    tokens += std::int64_t(list.Words().size());
  }
  state.counters["entries"] = double(words->Count());
  Report(state, 0, tokens);
}
BENCHMARK(BM_SharedFirstWordLookups)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
