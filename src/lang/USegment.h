#pragma once
// Language services of the speller: the segment tokenizer (TVtLWordList of TVtLWord tokens), the
// recognizers of numbers, addresses, entities and symbols, and the special-words list that the
// tokenizer consults (filled from the ".zvsw" file of the language and from the user's addenda).
//
// Positions and lengths are UTF-16 code units from 0. Nothing here throws, except
// TVtLSpecialWordList::LoadFromFile when a file exists but cannot be opened (EVtLFileError).

#include "platform/ByteSet.h"

#include <QString>
#include <QStringView>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

class TVtLWordList;
class TVtLSpecialWordList;

// ---- Token classes, flags and codes ---------------------------------------------------------------

enum TWordClass : std::uint8_t {
  wcUnknown = 0,
  wcWhiteSpace = 1,
  wcWord = 2,
  wcTag = 3,
  wcNumber = 4,
  wcSymbol = 5,
  wcPunctuation = 6,
  wcOther = 7,
};

// FFlags of wcWhiteSpace tokens.
enum TWhiteSpaceFlag : std::uint16_t {
  wsSpace = 0x0001,
  wsTab = 0x0002,
  wsNewLine = 0x0004,
  wsOther = 0x0008,
};

// FFlags of wcWord tokens, and of wcNumber tokens as recognised.
enum TWordFlag : std::uint16_t {
  wfCapitalized = 0x0001,
  wfUpper = 0x0002,
  wfLower = 0x0004,
  wfDigit = 0x0008,
  wfXDigit = 0x0010,
  wfPunctuation = 0x0020,
  wfSeparator = 0x0040,
  wfSymbol = 0x0080,
  wfHexa = 0x0100,
  wfAbbreviation = 0x0200,
  wfUpperApostrophed = 0x0400,
  wfOther = 0x0800,
};

// FFlags of wcOther tokens: the recognised entity, or the type of a special word.
enum TEntityCode : std::uint16_t {
  ecNone = 0,
  ecIPv4 = 1,
  ecURI = 2,
  ecVersion = 3,
  ecFileName = 4,
  ecExtension = 5,
  ecXMLEntity = 6,
};
enum TSpecialWordType : std::uint16_t {
  swNone = 0,
  swCountry = 101,
  swRegion = 102,
  swCity = 103,
  swAcronym = 104,
  swName = 105,
  swOrganisation = 106,
  swProduct = 107,
};

// FExtraFlags.
enum TWordExtraFlag : std::uint16_t { efParagraphEnd = 0x0001 };

// ---- Tokens -----------------------------------------------------------------------------------------

// One token of a segment: a plain record, held by value in its list.
struct TVtLWord {
  using TWordClass = ::TWordClass;
  using enum ::TWordClass;

  const TVtLWordList* FWordList = nullptr;  // not owned; its options are read while flags are computed
  std::int32_t FPos = 0;
  std::int32_t FLen = 0;
  TWordClass FClass = wcUnknown;
  std::uint16_t FFlags = 0;
  std::uint16_t FExtraFlags = 0;

  TVtLWord() = default;
  // FFlags is left to SetFlags.
  TVtLWord(const TVtLWordList* aWordList, std::int32_t aPos, std::int32_t aLen, TWordClass aClass)
      : FWordList(aWordList), FPos(aPos), FLen(aLen), FClass(aClass) {}

  // Computes FFlags from the token's text in aSegment; a word may become a number, entity or symbol.
  void SetFlags(QStringView aSegment);

  QString ClassAsString() const;
  // The flag names joined with '+', e.g. "Capitalized+Lower"; "Unknown" when there is none.
  QString FlagsAsString() const;

  // The token's text.
  QString GetText(QStringView aSegment) const;
  // aLen code units of the token's text from its 1-based position aPos.
  QString GetText(QStringView aSegment, int aPos, int aLen) const;

  bool Breakable() const { return FLen > 1 && FClass == wcWord && (FFlags & 0x08E0) != 0; }
  bool IsNormal() const { return FLen > 0 && FClass == wcWord && (FFlags & 0x08E8) == 0; }
  bool IsNormalWithNumbers() const { return FLen > 0 && FClass == wcWord && (FFlags & 0x08E0) == 0; }
  bool IsUpperCase() const { return FClass == wcWord && (FFlags & wfCapitalized) && !(FFlags & wfLower); }
  bool IsAposUpperCase() const { return FClass == wcWord && (FFlags & wfUpperApostrophed); }
  bool IsMixedCase() const { return FClass == wcWord && (FFlags & wfLower) && (FFlags & (wfCapitalized | wfUpper)); }
  bool IsAbbreviation() const { return FClass == wcWord && (FFlags & wfAbbreviation); }
};

using TVtLWordArray = std::vector<TVtLWord>;

// ---- The tokenizer ----------------------------------------------------------------------------------

// The options of a word list (TVtLWordList::TOption, TVtLWordList::TOptions).
enum TVtLWordListOption : std::uint8_t {
  // Clean RTF escape pairs ("\n", "\r", "\t") only when the text shows one followed by a
  // backslash or an uppercase letter.
  opCleanDetectedRTFEscapedChars = 0,
  // Clean all RTF escape pairs; wins over the option above.
  opCleanAllRTFEscapedChars = 1,
  // Words elided with an apostrophe stay one token and get wfUpperApostrophed.
  opNonBreakableApostrophes = 2,
};

// A set of options in one byte, bit n for the option of ordinal n.
using TVtLWordListOptions = TByteSet<TVtLWordListOption, 3>;

// The ordered tokens of one segment. They stand in text order, do not overlap, and cover the text
// from its start up to its end or its first U+0000; positions always refer to the text as given.
class TVtLWordList {
public:
  using TOption = TVtLWordListOption;
  using enum TVtLWordListOption;
  using TOptions = TVtLWordListOptions;

  // Stores aOptions and tokenizes aSegment when it is not empty. aSpecialWordList may be null; it
  // is only read during the call.
  explicit TVtLWordList(QStringView aSegment = {}, TOptions aOptions = {},
                        const TVtLSpecialWordList* aSpecialWordList = nullptr);
  virtual ~TVtLWordList();
  // Tokens point at their list: a list is neither copied nor moved.
  TVtLWordList(const TVtLWordList&) = delete;
  TVtLWordList& operator=(const TVtLWordList&) = delete;

  // Replaces the tokens by those of aSegment. The cleaning is chosen from aOptions; the apostrophe
  // option is read from the list's own options.
  void FromSegment(QStringView aSegment, TOptions aOptions, const TVtLSpecialWordList* aSpecialWordList);

  const TVtLWordArray& Words() const { return FWords; }
  TOptions Options() const { return FOptions; }

  // The refinement passes over a finished scan; called by FromSegment for every non-empty text.
  virtual void PostProcess(QStringView aSegment, const TVtLSpecialWordList* aSpecialWordList);

private:
  friend class TVtLTokenizer;  // the scan and splitting machinery (USegment.cpp)

  TOptions FOptions;
  TVtLWordArray FWords;
};

// ---- Recognizers ------------------------------------------------------------------------------------

// Decides whether [aFirst, aLast) of aSegment, or a beginning of it, is a number, an entity (IPv4,
// URI, e-mail, host, version, file mask, extension, XML reference) or a symbol. aFlags is always
// overwritten with the range's word flags (aList supplies the options; it may be null). When
// something is accepted, aKind and aFlags become its class and flags or code and the result is the
// end of the accepted part; otherwise the result is aFirst and aKind is unchanged.
int Recognize(QStringView aSegment, int aFirst, int aLast, TWordClass& aKind, const TVtLWordList* aList,
              std::uint16_t& aFlags);

// The first symbol of SymbolMappings that [aFirst, aLast) starts with: sets aKind to wcSymbol and
// aCode, and returns the end of the symbol; otherwise returns aFirst and leaves both unchanged.
int MatchSymbol(QStringView aSegment, int aFirst, int aLast, TWordClass& aKind, std::uint16_t& aCode);

struct TMapping {
  const char16_t* Text;
  std::uint16_t Value;
};
// The symbol table, searched in order (longer texts before their prefixes).
extern const TMapping SymbolMappings[23];
// The sign of a symbol code 1..16 (code 0 and others: empty).
QString SymbolSign(std::uint16_t aCode);

// ---- Special words ------------------------------------------------------------------------------------

// A file that exists but cannot be opened.
class EVtLFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One fixed word or multi-word expression that is never reported.
struct TVtLSpecialWord {
  QString FText;                 // as matched: case-sensitive, may hold spaces
  std::uint16_t FType = swNone;  // TSpecialWordType
  char16_t FGender = 0;          // 'F', 'M', 'N' or 0
  char16_t FNumber = 0;          // 'N', 'P', 'S' or 0

  TVtLSpecialWord(QString aText, std::uint16_t aType, char16_t aGender, char16_t aNumber)
      : FText(std::move(aText)), FType(aType), FGender(aGender), FNumber(aNumber) {}
};

// Ordinal order of the texts: code unit by code unit, a prefix before the longer text.
struct TVtLSpecialWordComparer {
  int Compare(const TVtLSpecialWord& aLeft, const TVtLSpecialWord& aRight) const {
    return CompareText(aLeft.FText, aRight.FText);
  }
  static int CompareText(QStringView aLeft, QStringView aRight);
};

// The sorted special words; owns its entries. Filled from a ".zvsw" file (which also adds the
// upper-case form of every entry) and from addendum files (entries as written).
class TVtLSpecialWordList {
public:
  // The empty list; loads aFileName (not as an addendum) when it is not empty.
  explicit TVtLSpecialWordList(const QString& aFileName = {});

  // Reads a file: UTF-8 or UTF-16 LE by byte-order mark, else the system code page. Without
  // aIsAddendum the list is emptied first. A missing file or empty name loads nothing; a file that
  // exists but cannot be opened throws EVtLFileError; other read errors keep what was read.
  void LoadFromFile(const QString& aFileName, bool aIsAddendum);

  // The longest entry that is a prefix of aText (which ends at its end or first U+0000).
  bool Find(QStringView aText, int& aPos) const;
  // Exact search: true with the first entry whose text equals aText; else false with the index at
  // which aText would be inserted.
  bool BinarySearch(QStringView aText, int& aIndex) const;

  // A quick test: false when no entry starts with the code unit (no search can then succeed).
  bool HasEntryStartingWith(char16_t aFirst) const { return FFirstUnits.test(aFirst); }

  int Count() const { return static_cast<int>(FItems.size()); }
  const TVtLSpecialWord& Items(int aIndex) const { return *FItems[static_cast<std::size_t>(aIndex)]; }
  const TVtLSpecialWord& operator[](int aIndex) const { return Items(aIndex); }

  // Adds an entry without sorting; call Sort before searching again.
  void Add(std::unique_ptr<TVtLSpecialWord> aWord);
  void Sort();
  void Clear() {
    FItems.clear();
    FMaxLength = 0;
    FFirstUnits.reset();
    IndexPrefixes();
  }

private:
  void IndexPrefixes();

  std::vector<std::unique_ptr<TVtLSpecialWord>> FItems;
  qsizetype FMaxLength = 0;        // of the entries' texts
  std::bitset<65536> FFirstUnits;  // the first code units of the entries' texts
  // Built by Sort for Find, one of each per entry: the longest shorter entry that is a prefix of it
  // (-1: none), a further ancestor to skip to (itself at a root), and the last entry up to it
  // whose first word the next entry does not start with (-1: none).
  std::vector<int> FParent;
  std::vector<int> FJump;
  std::vector<int> FLastBreak;
};

// Parses one line of a special-words file (already trimmed); null when the line holds no entry.
std::unique_ptr<TVtLSpecialWord> ParseSpecialWordLine(QStringView aLine);
