#pragma once
// The other forms of a word that the check looks up before it reports the word or a piece of it:
// its lower-case form, the run of words and symbols it stands in ("cd-rom"), the words that
// letters in brackets inside it spell ("perso(o)n(en)"), and the word with an apostrophe and a
// lone "s" after it ("auto's", or the wrong "breedte's").
//
// Nothing here asks the dictionary: the check passes a test for "known" where one is needed.

#include "lang/USegment.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lookup {

// Whether a word written with these flags may also be known by its lower-case form: a word in
// capitals only, or with only its first letter a capital. A capital inside a word of small letters
// ("gebruIker", "AANTAl") is a misspelling, not a case to fold away.
inline bool MayLowerCase(std::uint16_t aFlags) { return !((aFlags & wfLower) && (aFlags & wfUpper)); }

// The length of the capitals that a word begins with when two or more capitals are followed by small
// letters only, as a placeholder with a Dutch ending is written ("BESTANDen", "ARGUMENTen"); else 0.
// Such a word is known by its lower-case form when its capitals are a word of their own, which a
// misspelt capital ("AANTAl": no "aanta") is not.
qsizetype CapitalHead(QStringView aWord);

// The word with the accent of its first letter written, when a capital E stands for "É" before an
// "é" ("Eén", "EÉN": the dictionary knows "Één"); otherwise the empty text.
QString WithAccentedCapital(QStringView aWord);

// Whether the text is known as written, or by its lower-case form where aMayLower allows it.
using TKnownTest = std::function<bool(const QString& aText, bool aMayLower)>;

// A stretch of tokens, both ends included.
struct TTokenRange {
  std::size_t First = 0;
  std::size_t Last = 0;
};

// The run of word and symbol tokens without white space around token aIndex ("e-mail", "km/u").
TTokenRange RunAround(const TVtLWordArray& aWords, std::size_t aIndex);

// Whether the run is known as written, with its first letter lowered when only that letter of its
// first word is a capital ("Toepassings-ID": the dictionary knows "toepassings-ID"), or in lower
// case when it holds no small letter at all ("CD-ROM").
bool RunKnown(const TVtLWordArray& aWords, QStringView aText, TTokenRange aRun, const TKnownTest& aKnown);

// Where a word token stands among words joined by hyphens, for the compounds that Dutch writes
// with a hyphen: "bestands-URI", "pseudo-opmaak", "groeps- en sessie-IDs", "24-uurs-formaat".
struct THyphenPlace {
  bool BeforeWord = false;     // a hyphen and a word follow it ("bestands-URI")
  bool BeforeOmitted = false;  // a hyphen follows that stands for an omitted part: white space, a
                               // comma or the end of the text comes next ("groeps- en", "pseudo-,")
  bool AfterWord = false;      // a word and a hyphen stand before it ("sessie-IDs")
  bool AfterNumber = false;    // a number and a hyphen stand before it ("24-uurs")
  // Whether a hyphen follows that joins it to a word or stands for an omitted one.
  bool Front() const { return BeforeWord || BeforeOmitted; }
};
THyphenPlace HyphenPlaceOf(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex);

// The word that completes a part before an omitted one: for token aIndex followed by a hyphen, white
// space, "en" or "of" and white space, the word token after them ("zuiderbreedte" of "noorder- of
// zuiderbreedte"); otherwise aIndex.
std::size_t WordAfterOmitted(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex);

// The length of the capitals of a word written in capitals with a plural "s" ("IDs", "URLs"); else 0.
qsizetype CapitalsBeforePluralS(QStringView aWord);

// A word with letters in brackets inside it: "perso(o)n(en)", "(I)nstalleren", "he(eft)bben".
// Its pieces are the word tokens outside the brackets and the groups, each a bracket, one word
// token and the matching bracket. A bracket around the whole word belongs to none of them.
struct TBracketWord {
  struct TPiece {
    std::size_t Token;  // the word token of the piece
    bool Group;         // between brackets
  };
  // The tokens of words and brackets standing together that were read: a check asks about each
  // of them once.
  TTokenRange Read;
  // The pieces, in text order; empty when the tokens are no word with brackets inside.
  std::vector<TPiece> Pieces;
  std::size_t Last = 0;  // the token after which the word ends (its last piece or bracket)
};

// The word with brackets inside that token aIndex, a word token, belongs to (see TBracketWord).
TBracketWord BracketWordAround(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex);

// Whether every piece of the word stands in a reading that the dictionary knows: each group left
// in or out ("persoon", "personen"), and for a single group inside the word also the group in
// place of what follows it ("heeft" beside "hebben"). So a misspelt piece keeps the word unknown.
bool BracketWordKnown(const TBracketWord& aWord, const TVtLWordArray& aWords, QStringView aText,
                      const TKnownTest& aKnown);

// Whether a period stands right after token aIndex, apart from it.
bool PeriodAfter(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex);

// The index of the lone "s" when the word token aIndex is followed by an apostrophe (U+0027 or
// U+2019) and a lone "s", and stands on its own (no word, symbol or closing bracket joined before
// it); otherwise aIndex.
std::size_t ApostropheSAfter(const TVtLWordArray& aWords, QStringView aText, std::size_t aIndex);

// Whether an apostrophe before a plural or genitive "s" may stand after the word even where the
// dictionary does not know the whole form: after capitals ("URL's"), a word with a digit ("mp3's"),
// a single letter ("x's"), or a single vowel letter at the end ("proxy's", "menu's"). After
// anything else Dutch writes the "s" without it ("breedtes", "niveaus").
bool ApostropheMayStand(QStringView aWord, std::uint16_t aFlags);

}  // namespace lookup
