#pragma once
// Small text helpers shared by the tokenizer, the speller and the windows: the character classes of
// single UTF-16 code units (one Unicode table for every letter test), literal matching, ASCII case
// folding, the host prefixes and apostrophes the tokenizer knows, and the whole-word search.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace vtl {

// ---- Character classes --------------------------------------------------------------------------

enum TCharBit : std::uint16_t {
  cbLower = 1u << 0,        // Ll
  cbUpper = 1u << 1,        // Lu
  cbLetterOther = 1u << 2,  // Lt, Lm, Lo
  cbDigitNd = 1u << 3,      // Nd (any script)
  cbAsciiDigit = 1u << 4,   // '0'..'9'
  cbHexDigit = 1u << 5,     // '0'..'9', 'A'..'F', 'a'..'f'
  cbPunct = 1u << 6,        // Pc, Pd, Ps, Pe, Pi, Pf, Po
  cbSeparator = 1u << 7,    // Zs, Zl, Zp
  cbSymbol = 1u << 8,       // Sm, Sc, Sk, So
  cbWhiteSpace = 1u << 9,   // U+0009..U+000D, U+0085 and every separator
  cbBreak = 1u << 10,       // punctuation or symbol, except U+005F and U+00B7
};

// The class bits of every code unit, computed once from the Unicode general categories.
const std::array<std::uint16_t, 65536>& BuildCharTable();
inline const std::array<std::uint16_t, 65536>& CharTable() {
  static const std::array<std::uint16_t, 65536>& table = BuildCharTable();
  return table;
}

inline std::uint16_t CharBits(char16_t c) { return CharTable()[c]; }
inline bool IsWhiteSpace(char16_t c) { return CharBits(c) & cbWhiteSpace; }
inline bool IsLetter(char16_t c) { return CharBits(c) & (cbLower | cbUpper | cbLetterOther); }
inline bool IsLetterOrDigit(char16_t c) { return CharBits(c) & (cbLower | cbUpper | cbLetterOther | cbDigitNd); }
inline bool IsLower(char16_t c) { return CharBits(c) & cbLower; }
inline bool IsUpper(char16_t c) { return CharBits(c) & cbUpper; }
inline bool IsPunct(char16_t c) { return CharBits(c) & cbPunct; }
inline bool IsBreak(char16_t c) { return CharBits(c) & cbBreak; }
inline bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexDigit(char16_t c) { return CharBits(c) & cbHexDigit; }

// ---- Literals ------------------------------------------------------------------------------------

// True when [p, last) of s starts with the NUL-terminated ASCII (char) or UTF-16 (char16_t) literal.
template <typename TChar>
bool MatchesAt(QStringView s, qsizetype p, qsizetype last, const TChar* lit) {
  for (; *lit; ++lit, ++p)
    if (p >= last || s[p].unicode() != char16_t(*lit)) return false;
  return true;
}

// The beginnings that make a word a host name ("www.velto.nl").
inline constexpr const char* kHostPrefixes[] = {"www.", "ftp.", "smtp.", "mail.", "webmail."};

// The apostrophes: U+0027 and the typographic U+2019.
inline constexpr char16_t kApostrophes[] = u"'\u2019";
inline bool IsApostrophe(char16_t c) { return c == kApostrophes[0] || c == kApostrophes[1]; }
// The dictionary knows its words with U+0027 only.
inline void UseAsciiApostrophes(QString& aText) { aText.replace(QChar(kApostrophes[1]), QChar(kApostrophes[0])); }

// ---- ASCII case -------------------------------------------------------------------------------------

inline char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
// Equal when only the case of ASCII letters differs (other letters must match exactly).
bool SameIgnoringAsciiCase(QStringView a, QStringView b);

// ---- Whole words --------------------------------------------------------------------------------------

// What may stand next to a whole word: anything but a letter (the speller's source test), or
// anything but a letter or a digit (the review's forms of a word).
enum class TWordEdge : std::uint8_t { NotLetter, NotLetterOrDigit };
// The 0-based position of the first occurrence of aWord in aText, at aFrom or later, whose
// neighbours (where there are any) satisfy aEdge; -1 when there is none or aWord is empty.
qsizetype FindWholeWordFrom(QStringView aWord, QStringView aText, qsizetype aFrom, TWordEdge aEdge);

}  // namespace vtl

// Finds aWord case-sensitively in aText as a whole word (not preceded or followed by a letter);
// aPos is the 1-based position of the first whole occurrence, 0 when there is none.
bool FindWholeWord(QStringView aWord, QStringView aText, int& aPos);
