#pragma once
// Reading the msgid/msgstr pairs of a PO catalogue, for the benchmarks that run over the test
// corpus of real Dutch translations.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace {

struct TPair {
  QString source;
  QString target;
};

inline QString Unescape(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const QChar c = s[++i];
    out += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
  }
  return out;
}

// The msgid/msgstr pairs of one catalogue (plural forms: the first msgid with every msgstr).
inline std::vector<TPair> ReadCatalogue(const QString& aFileName) {
  QFile file(aFileName);
  std::vector<TPair> pairs;
  if (!file.open(QIODevice::ReadOnly)) return pairs;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  QString id, str, *current = nullptr;
  auto flush = [&] {
    if (!id.isEmpty() && !str.isEmpty()) pairs.push_back({id, str});
    str.clear();
  };
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    const qsizetype quote = line.indexOf(u'"');
    const QStringView text = quote >= 0 && line.endsWith(u'"') && line.size() > quote + 1
                                 ? QStringView(line).sliced(quote + 1, line.size() - quote - 2)
                                 : QStringView();
    if (line.startsWith(QLatin1String("msgid "))) {
      flush();
      id = Unescape(text);
      current = &id;
    } else if (line.startsWith(QLatin1String("msgid_plural"))) {
      current = nullptr;
    } else if (line.startsWith(QLatin1String("msgstr"))) {
      flush();
      str = Unescape(text);
      current = &str;
    } else if (line.startsWith(u'"') && current) {
      *current += Unescape(text);
    } else {
      current = nullptr;
    }
  }
  flush();
  return pairs;
}

// The msgid and the first msgstr of every translated entry of one catalogue, unescaped (the
// whole-run benchmarks hand over one target per entry, as the host does).
inline std::vector<TPair> ReadFirstForms(const QString& aFileName) {
  std::vector<TPair> pairs;
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly)) return pairs;
  QByteArray source, target, *current = nullptr;
  const auto quoted = [](const QByteArray& aLine) {
    const qsizetype first = aLine.indexOf('"'), last = aLine.lastIndexOf('"');
    return first < 0 || last <= first ? QByteArray() : aLine.mid(first + 1, last - first - 1);
  };
  const auto flush = [&] {
    if (!source.isEmpty() && !target.isEmpty())
      pairs.push_back({Unescape(QString::fromUtf8(source)), Unescape(QString::fromUtf8(target))});
    source.clear();
    target.clear();
    current = nullptr;
  };
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith("msgid ")) {
      flush();
      current = &source;
    } else if (line.startsWith("msgid_plural")) {
      current = nullptr;
    } else if (line.startsWith("msgstr")) {
      current = target.isEmpty() ? &target : nullptr;  // the first plural form only
    } else if (!line.startsWith('"')) {
      current = current == &target ? nullptr : current;
      continue;
    }
    if (current) *current += quoted(line);
  }
  flush();
  return pairs;
}

}  // namespace
