#pragma once
// Shared machinery of the USegment*.cpp files: character classes of single UTF-16 code units, the
// text a token list is computed over, word flags and the recognizers. Not part of the public
// interface (lang/USegment.h).

#include "lang/USegment.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vtl {

// ---- Character classes --------------------------------------------------------------------------

enum TCharBit : std::uint16_t {
  cbLower = 1u << 0,       // Ll
  cbUpper = 1u << 1,       // Lu
  cbLetterOther = 1u << 2, // Lt, Lm, Lo
  cbDigitNd = 1u << 3,     // Nd (any script)
  cbAsciiDigit = 1u << 4,  // '0'..'9'
  cbHexDigit = 1u << 5,    // '0'..'9', 'A'..'F', 'a'..'f'
  cbPunct = 1u << 6,       // Pc, Pd, Ps, Pe, Pi, Pf, Po
  cbSeparator = 1u << 7,   // Zs, Zl, Zp
  cbSymbol = 1u << 8,      // Sm, Sc, Sk, So
  cbWhiteSpace = 1u << 9,  // U+0009..U+000D, U+0085 and every separator
  cbBreak = 1u << 10,      // punctuation or symbol, except U+005F and U+00B7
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
inline bool IsSymbolChar(char16_t c) { return CharBits(c) & cbSymbol; }
inline bool IsBreak(char16_t c) { return CharBits(c) & cbBreak; }
inline bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexDigit(char16_t c) { return CharBits(c) & cbHexDigit; }

// ---- The text a token list is computed over ---------------------------------------------------------

// For long tokens the word flags come from "next occurrence" tables over the whole text, so that
// the many suffixes that splitting a long run creates cost O(1) each instead of their length.
class TClassIndex;

// Sets of code units that the address matchers read in runs.
enum TRunSet : int { rsScheme, rsUserInfo, rsAuthority, rsPath, rsQuery, rsIPLiteral, rsCount };

struct TScanText {
  QStringView s;            // the segment as given
  bool apostrophes = false; // opNonBreakableApostrophes of the owning list

  explicit TScanText(QStringView aText, bool aApostrophes);
  ~TScanText();
  TScanText(const TScanText&) = delete;
  TScanText& operator=(const TScanText&) = delete;

  char16_t at(int i) const { return s[i].unicode(); }
  // True when [p, last) starts with the ASCII text lit.
  bool StartsWith(int p, int last, const char* lit) const;

  // The word flags of [a, b).
  std::uint16_t WordFlags(int a, int b) const;
  // The first '@' in [a, b), or b.
  int FindAt(int a, int b) const;
  // The end of the run of set units from p (never beyond last); remembered per set, since the
  // run that starts anywhere inside a known run ends where that run ends.
  int ReadSet(TRunSet set, int p, int last) const;

private:
  const TClassIndex& Index() const;
  mutable std::unique_ptr<TClassIndex> FIndex;
  struct TRunMemo {
    int from = -1, to = -1, last = -1;
  };
  mutable std::array<TRunMemo, rsCount> FRunMemo;
};

// Word flags computed directly from the code units (any length).
std::uint16_t ComputeWordFlagsDirect(QStringView aToken, bool aApostrophes);

// Recognize over a prepared text; aWordFlags, when given, receives the range's word flags.
int RecognizeIn(const TScanText& t, int first, int last, TWordClass& kind, std::uint16_t& flags,
                std::uint16_t* aWordFlags = nullptr);
int MatchSymbolIn(const TScanText& t, int first, int last, TWordClass& kind, std::uint16_t& code);
// An address written between angle brackets at the '<' at `first`: the position of its '>' when
// the text between them (no '<' and no white space) is a whole URI with a scheme, e-mail address
// or host name; otherwise `first`.
int MatchBracketedAddress(const TScanText& t, int first, int last);

// SetFlags over a prepared text; returns Recognize's result for word tokens (else the token's start).
int SetFlagsIn(const TScanText& t, TVtLWord& w);

}  // namespace vtl

// The scan and the splitting of one FromSegment or PostProcess call over a word list.
class TVtLTokenizer {
public:
  TVtLTokenizer(TVtLWordList& aList, QStringView aSegment);

  // Cuts the working text (the segment, or its cleaned copy of the same length) into tokens.
  void Scan(QStringView aWorking, const TVtLSpecialWordList* aSpecialWordList);
  // Sets the flags of aWord, inserts it at aIndex (-1 appends) and splits it; returns its index.
  int AddWord(TVtLWord aWord, int aIndex);
  // Recomputes the flags of a token in place.
  void SetFlags(TVtLWord& aWord) { vtl::SetFlagsIn(FText, aWord); }

  TVtLWordArray& Words() { return FList.FWords; }
  const vtl::TScanText& Text() const { return FText; }
  TVtLWordList& List() { return FList; }

private:
  void Expand(TVtLWord aWord, TVtLWordArray& aOut);
  void RunPasses(TVtLWord& aToken, int aRecognized, std::vector<TVtLWord>& aPieces);
  int LeadingBreakSplit(int aStart, int aEnd, bool& aFound);

  TVtLWordList& FList;
  vtl::TScanText FText;
  struct {
    int end = -1, start = -1, k = -1;
    bool found = false;
  } FLeadingMemo;
  std::vector<TVtLWord> FStack;
};
