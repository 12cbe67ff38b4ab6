#pragma once
// Shared machinery of the USegment*.cpp files: the text a token list is computed over, word flags
// and the recognizers. Not part of the public interface (lang/USegment.h).

#include "lang/USegment.h"
#include "lang/UTextScan.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vtl {

// ---- The text a token list is computed over ---------------------------------------------------------

// For long tokens the word flags come from "next occurrence" tables over the whole text, so that
// the many suffixes that splitting a long run creates cost O(1) each instead of their length.
class TClassIndex;

// Sets of code units that the address matchers read in runs.
enum TRunSet : int { rsScheme, rsUserInfo, rsAuthority, rsPath, rsQuery, rsIPLiteral, rsCount };

struct TScanText {
  QStringView s;             // the segment as given
  bool apostrophes = false;  // opNonBreakableApostrophes of the owning list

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
  std::vector<TVtLWord> FPieces;  // the pieces cut off one token, kept for the next token's
};
