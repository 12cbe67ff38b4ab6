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

QString Unescape(QStringView s) {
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
std::vector<TPair> ReadCatalogue(const QString& aFileName) {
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

}  // namespace
