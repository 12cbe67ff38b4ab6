// zv-tokenize: shows how the speller's tokenizer cuts text.
//
//   zv-tokenize [--special-words FILE] [--addendum FILE]... [--options LIST] [FILE]...
//
// Reads UTF-8 lines from the files (or standard input) and prints, for each line, one token per
// output line: position, length, class, flags and the token's text, with a blank line between input
// lines. LIST is a comma-separated choice of clean-detected, clean-all and apostrophes (default:
// clean-all, as the speller uses).

#include "lang/USegment.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <exception>

namespace {

// Writes to standard error, which keeps the message out of the token output, and returns 2 so that
// main can report a bad command line and leave in one statement.
int Usage(const char* message) {
  std::fprintf(stderr, "zv-tokenize: %s\n", message);
  std::fprintf(stderr,
               "usage: zv-tokenize [--special-words FILE] [--addendum FILE]... "
               "[--options clean-detected,clean-all,apostrophes] [FILE]...\n");
  return 2;
}

// Clears the options first, so a given list replaces the clean-all default instead of adding to
// it, and an empty list turns everything off. On an unknown name it returns false with the names
// before it already included, so the caller must not go on with the result.
bool ParseOptions(const QString& list, TVtLWordList::TOptions& options) {
  options = {};
  // Empty parts are skipped, so "clean-all,,apostrophes" gives two names. Names are compared
  // exactly: a space after a comma makes the name unknown.
  for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (name == QLatin1String("clean-detected")) options.Include(opCleanDetectedRTFEscapedChars);
    else if (name == QLatin1String("clean-all")) options.Include(opCleanAllRTFEscapedChars);
    else if (name == QLatin1String("apostrophes")) options.Include(opNonBreakableApostrophes);
    else return false;
  }
  return true;
}

// Control characters are shown escaped so that every token stays on its line.
QString Visible(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == u'\t') out += QLatin1String("\\t");
    else if (c == u'\n') out += QLatin1String("\\n");
    else if (c == u'\r') out += QLatin1String("\\r");
    else if (c.unicode() < 0x20 || c.isSurrogate())
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

// Columns are separated by tabs. The token's text passes through Visible, so a tab or line break
// inside it cannot be taken for a separator or a new row.
void Tokenize(const QString& line, TVtLWordList::TOptions options, const TVtLSpecialWordList* words, QTextStream& out) {
  const TVtLWordList list(line, options, words);
  for (const TVtLWord& w : list.Words())
    out << w.FPos << '\t' << w.FLen << '\t' << w.ClassAsString() << '\t' << w.FlagsAsString() << '\t'
        << Visible(w.GetText(line)) << '\n';
}

// The caller owns the flag "first" and passes the same one for every file, so the blank line also
// falls between the last line of one file and the first of the next, with none at the very start
// or end.
bool TokenizeStream(QTextStream& in, TVtLWordList::TOptions options, const TVtLSpecialWordList* words, QTextStream& out,
                    bool& first) {
  QString line;
  while (in.readLineInto(&line)) {
    if (!first) out << '\n';
    first = false;
    Tokenize(line, options, words, out);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    TVtLWordList::TOptions options{opCleanAllRTFEscapedChars};
    TVtLSpecialWordList words;
    bool haveWords = false;
    QStringList files;
    // Input files are only collected here and read after the loop, so an option applies to all of
    // them wherever it stands on the command line.
    for (int i = 1; i < argc; ++i) {
      const QString arg = QString::fromLocal8Bit(argv[i]);
      const bool takesValue = arg == QLatin1String("--special-words") || arg == QLatin1String("--addendum") ||
                              arg == QLatin1String("--options");
      // Guards each argv[++i] below: an option that comes last has no value to read.
      if (takesValue && i + 1 >= argc) return Usage("option needs a value");
      if (arg == QLatin1String("--special-words")) {
        const QString file = QString::fromLocal8Bit(argv[++i]);
        if (!QFile::exists(file)) return Usage("special-words file not found");
        words.LoadFromFile(file, false);
        haveWords = true;
      } else if (arg == QLatin1String("--addendum")) {
        const QString file = QString::fromLocal8Bit(argv[++i]);
        if (!QFile::exists(file)) return Usage("addendum file not found");
        words.LoadFromFile(file, true);
        haveWords = true;
      } else if (arg == QLatin1String("--options")) {
        if (!ParseOptions(QString::fromLocal8Bit(argv[++i]), options)) return Usage("unknown option name");
      } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
        Usage("tokenizes UTF-8 lines");
        return 0;
      } else {
        // Whatever matches no option is taken as a file name, even with a leading dash, and is
        // first checked when it is opened.
        files << arg;
      }
    }
    // The tokenizer gets a null list unless at least one word file was loaded.
    const TVtLSpecialWordList* list = haveWords ? &words : nullptr;
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    bool first = true;
    if (files.isEmpty()) {
      QTextStream in(stdin);
      in.setEncoding(QStringConverter::Utf8);
      TokenizeStream(in, options, list, out, first);
    }
    for (const QString& name : files) {
      QFile file(name);
      // Stops at the first unreadable file with status 1: files named before it have been
      // tokenized, those after it are not.
      if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "zv-tokenize: cannot read %s\n", qPrintable(name));
        return 1;
      }
      QTextStream in(&file);
      in.setEncoding(QStringConverter::Utf8);
      TokenizeStream(in, options, list, out, first);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zv-tokenize: %s\n", e.what());
    return 1;
  }
}
