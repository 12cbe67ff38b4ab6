#include "platform/IniText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int OctalValue(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// One logical line of the file: a group header, a key line or a comment. A quoted part or a
// backslash may carry a value over the end of a physical line, as QSettings reads it.
struct TLine {
  qsizetype Start = 0;    // first byte after the leading blanks
  qsizetype End = 0;      // one past the last byte of the line's content
  qsizetype Equals = -1;  // the '=' of a key line, outside quotes
  qsizetype Next = 0;     // where the next line's blanks begin
};

std::vector<TLine> Lines(QByteArrayView aFile) {
  std::vector<TLine> lines;
  const qsizetype n = aFile.size();
  qsizetype pos = 0;
  while (pos < n) {
    TLine line;
    qsizetype i = pos;
    while (i < n && (IsBlank(aFile[i]) || IsLineEnd(aFile[i]))) ++i;
    line.Start = i;
    if (i < n && aFile[i] == ';') {  // a comment, to the end of its physical line
      while (i < n && !IsLineEnd(aFile[i])) ++i;
      line.End = i;
    } else {
      bool quoted = false;
      for (; i < n; ++i) {
        const char c = aFile[i];
        if (c == '=' && !quoted && line.Equals < 0) {
          line.Equals = i;
        } else if (c == '"') {
          quoted = !quoted;
        } else if (c == '\\' && i + 1 < n) {
          ++i;  // the escaped byte, a line end included
          if (i + 1 < n && ((aFile[i] == '\n' && aFile[i + 1] == '\r') || (aFile[i] == '\r' && aFile[i + 1] == '\n')))
            ++i;
        } else if ((IsLineEnd(c) || c == ';') && !quoted) {
          break;
        }
      }
      line.End = i;
    }
    // A ';' after a value starts a comment that runs to the end of the physical line.
    while (i < n && !IsLineEnd(aFile[i])) ++i;
    line.Next = i;
    pos = i;
    if (line.End > line.Start) lines.push_back(line);
  }
  return lines;
}

QByteArrayView Trimmed(QByteArrayView s) {
  while (!s.isEmpty() && (IsBlank(s.front()) || IsLineEnd(s.front()))) s = s.sliced(1);
  while (!s.isEmpty() && (IsBlank(s.back()) || IsLineEnd(s.back()))) s.chop(1);
  return s;
}

bool IsGroupLine(QByteArrayView aFile, const TLine& aLine) { return aFile[aLine.Start] == '['; }

QByteArrayView GroupName(QByteArrayView aFile, const TLine& aLine) {
  const QByteArrayView content = aFile.sliced(aLine.Start + 1, aLine.End - aLine.Start - 1);
  const qsizetype close = content.indexOf(']');
  return Trimmed(close < 0 ? content : content.first(close));
}

bool IsKeyLine(QByteArrayView aFile, const TLine& aLine, QStringView aKey) {
  if (aLine.Equals < 0 || IsGroupLine(aFile, aLine)) return false;
  return QString::fromUtf8(Trimmed(aFile.sliced(aLine.Start, aLine.Equals - aLine.Start))) == aKey;
}

// The value of a key line with QSettings' quoting and escapes undone; nullopt for a list (a ','
// outside quotes).
std::optional<QString> UnescapedValue(QByteArrayView s) {
  QString result;
  QStringDecoder fromUtf8(QStringDecoder::Utf8);
  bool quoted = false;
  bool anyQuote = false;
  qsizetype keep = 0;  // trailing blanks after this length are not part of the value
  qsizetype i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\\') {
      if (++i >= s.size()) break;
      const char e = s[i++];
      static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
      bool done = false;
      for (const auto& [letter, meaning] : kEscapes) {
        if (e == letter) {
          result += QLatin1Char(meaning);
          done = true;
          break;
        }
      }
      if (!done && e == 'x') {
        char16_t code = 0;
        bool any = false;
        for (int h; i < s.size() && (h = HexValue(s[i])) >= 0; ++i, any = true) code = char16_t(code * 16 + h);
        if (any) result += QChar(code);
      } else if (!done && OctalValue(e) >= 0) {
        char16_t code = char16_t(OctalValue(e));
        for (int o; i < s.size() && (o = OctalValue(s[i])) >= 0; ++i) code = char16_t(code * 8 + o);
        result += QChar(code);
      } else if (!done && IsLineEnd(e)) {
        if (i < s.size() && IsLineEnd(s[i]) && s[i] != e) ++i;
      }
      keep = result.size();
    } else if (c == '"') {
      ++i;
      quoted = !quoted;
      anyQuote = true;
      if (!quoted)
        while (i < s.size() && IsBlank(s[i])) ++i;
      keep = result.size();
    } else if (c == ',' && !quoted) {
      return std::nullopt;
    } else {
      qsizetype j = i + 1;
      while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',') ++j;
      result += fromUtf8(s.sliced(i, j - i));
      i = j;
      if (quoted) keep = result.size();
    }
  }
  if (!anyQuote || !quoted) {
    qsizetype end = result.size();
    while (end > keep && (result[end - 1] == u' ' || result[end - 1] == u'\t')) --end;
    result.truncate(end);
  }
  return result;
}

// A text in QSettings' INI escaping: control characters, quotes and backslashes escaped, the
// whole quoted when it holds a separator or begins or ends with a space.
QByteArray EscapedValue(const QString& aText) {
  QByteArray out;
  bool needsQuotes = false;
  bool hexFollows = false;  // a hex digit after a \x escape would be read as part of it
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  for (const QChar qc : aText) {
    const char16_t ch = qc.unicode();
    if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
    if (hexFollows && ch < 0x80 && HexValue(char(ch)) >= 0) {
      out += "\\x" + QByteArray::number(ch, 16);
      continue;
    }
    hexFollows = false;
    switch (ch) {
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (ch <= 0x1F || ch == 0x7F) {
          out += "\\x" + QByteArray::number(ch, 16);
          hexFollows = true;
        } else {
          out += toUtf8(QStringView(&qc, 1));
        }
    }
  }
  if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

}  // namespace

QString StoredFormOfText(const QString& aText) { return aText.startsWith(u'@') ? u'@' + aText : aText; }

std::optional<QString> StoredText(const QString& aStored) {
  if (!aStored.startsWith(u'@')) return aStored;
  if (aStored.startsWith(QLatin1String("@@"))) return aStored.sliced(1);
  return std::nullopt;
}

std::optional<QString> IniTextValue(QByteArrayView aFile, QStringView aGroup, QStringView aKey) {
  std::optional<QString> value;
  bool inGroup = false;
  for (const TLine& line : Lines(aFile)) {
    if (aFile[line.Start] == ';') continue;
    if (IsGroupLine(aFile, line)) {
      inGroup = QString::fromUtf8(GroupName(aFile, line)) == aGroup;
    } else if (inGroup && IsKeyLine(aFile, line, aKey)) {
      const std::optional<QString> stored = UnescapedValue(aFile.sliced(line.Equals + 1, line.End - line.Equals - 1));
      value = stored ? StoredText(*stored) : std::nullopt;
    }
  }
  return value;
}

QByteArray IniWithTextValue(QByteArrayView aFile, QStringView aGroup, QStringView aKey, const QString& aValue) {
  const QByteArray entry = aKey.toUtf8() + '=' + EscapedValue(StoredFormOfText(aValue));
  const std::vector<TLine> lines = Lines(aFile);
  // The lines of the key in every group of the name, and where the first such group ends.
  std::vector<std::size_t> keyLines;
  qsizetype groupEnd = -1;
  int groupsSeen = 0;
  bool inGroup = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TLine& line = lines[k];
    if (aFile[line.Start] != ';' && IsGroupLine(aFile, line)) {
      inGroup = QString::fromUtf8(GroupName(aFile, line)) == aGroup;
      if (inGroup) ++groupsSeen;
    } else if (inGroup && aFile[line.Start] != ';' && IsKeyLine(aFile, line, aKey)) {
      keyLines.push_back(k);
    }
    if (inGroup && groupsSeen == 1) groupEnd = line.Next;
  }
  if (keyLines.empty()) {
    if (groupEnd >= 0) return aFile.first(groupEnd).toByteArray() + '\n' + entry + aFile.sliced(groupEnd).toByteArray();
    QByteArray whole = aFile.toByteArray();
    if (!whole.isEmpty() && !whole.endsWith('\n')) whole += '\n';
    if (!whole.isEmpty()) whole += '\n';
    return whole + '[' + aGroup.toUtf8() + "]\n" + entry + '\n';
  }
  // The first line of the key takes the new value; every later one goes, together with the line
  // end before it.
  QByteArray out;
  qsizetype copied = 0;  // aFile up to here is in out
  for (std::size_t n = 0; n < keyLines.size(); ++n) {
    const TLine& line = lines[keyLines[n]];
    if (n == 0) {
      out += aFile.sliced(copied, line.Start - copied);
      out += entry;
      // Blanks before a comment on the line stay with the comment.
      copied = line.End;
      while (copied > line.Equals + 1 && IsBlank(aFile[copied - 1])) --copied;
    } else {
      const qsizetype from = keyLines[n] > 0 ? lines[keyLines[n] - 1].Next : 0;
      if (from > copied) out += aFile.sliced(copied, from - copied);
      copied = std::max(copied, line.Next);
    }
  }
  out += aFile.sliced(copied);
  return out;
}

}  // namespace platform
