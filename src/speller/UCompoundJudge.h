#pragma once
// Compounds of known words: Dutch writes a compound as one word and the dictionary lists few of
// them, so most compounds a translator writes are unknown to it. A word that every other look-up
// called unknown is accepted as a compound when a second dictionary, made at build time from the
// same one with every noun free to compound, accepts it, and none of the vetoes below sees a typo
// in it: a typo inside a long word usually still splits into known words.
//
// The vetoes, on the word in lower case:
// - one edit (a letter, hyphen or apostrophe replaced, inserted, deleted, or two neighbours
//   swapped) away from a word the dictionary knows without compounding: "funtie", "pakketen";
// - split after its longest known first word, the junction is wrong: a lemma that links with -s-
//   stands bare ("bestandpad"), or two vowels collide without a hyphen ("paginainhoud");
// - a short first word that the dictionary never puts at the front of a compound, where a letter
//   more makes one that it does ("pintopdrachten");
// - made only of short parts, and one edit away from any word the dictionaries know in any case,
//   names and special words included ("shotwel").
//
// Dutch also writes a compound with a hyphen, where the dictionary knows the whole no more than the
// one-word compound. A part of such a word that is unknown on its own is accepted where it stands
// as Dutch writes it there (the judge sees its place; the other parts are judged on their own):
// - before a hyphen, a lemma that links with -s- and its "s" ("bestands-URI", "openings-tag",
//   "groeps- en"), or a front that the dictionary itself writes before a hyphen ("pseudo-opmaak",
//   "geo-locatie");
// - after a number and a hyphen, a word with a linking "s", before a hyphen or followed by a word
//   ("24-uurs-formaat", "12-uursaanduiding").
// A misspelt lemma, front or word is none of these, so its part is still reported ("bestnads-URI",
// "pseduo-opmaak").

#include "lang/UWordForms.h"
#include "speller/ULookupForms.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

class THunSpell;
class TVtLSpecialWordList;

// What the rules make of a word, before the special words are asked.
enum class TCompoundVerdict : std::uint8_t {
  Rejected,
  Accepted,
  ShortParts,  // accepted unless one edit from a special word
};

// The rules alone, over a set of word forms and a compound dictionary's answer (aCompound: whether
// that dictionary knows the text). aWord is in lower case, with "ij" for the ligature and "'" for
// U+2019.
TCompoundVerdict JudgeCompound(QStringView aWord, const TWordForms& aForms,
                               const std::function<bool(QStringView)>& aCompound);
// Whether a part of a word joined by hyphens, in lower case and spelt as for JudgeCompound, is one that
// Dutch writes at aPlace (see above).
bool JudgeHyphenPart(QStringView aPart, lookup::THyphenPlace aPlace, const TWordForms& aForms);
// Whether aFront, before a hyphen that stands for an omitted part, makes a word aKnown knows with an
// end of aCompleting (the word that completes it) that is a word of its own: "noorder- of
// zuiderbreedte" stands for "noorderbreedte". aCompleting is in lower case.
bool CompletedKnown(QStringView aFront, QStringView aCompleting, const TWordForms& aForms,
                    const std::function<bool(const QString&)>& aKnown);
// Whether one edit of aWord is a special word (as written, or with its first letter capitalised).
bool NearSpecialWord(QStringView aWord, const TVtLSpecialWordList& aSpecialWords);

// The compound dictionary and the word forms beside the plug-in, loaded on the first question, and
// the answers given. Any number of threads may ask at once.
class TCompoundJudge {
public:
  // The files are aLang + "-compounds.aff"/".dic" and aLang + ".forms" in aDictPath (the plug-in
  // folder when empty); aLibPath as for THunSpell. Nothing is loaded here.
  TCompoundJudge(const QString& aLang, const QString& aDictPath, const QString& aLibPath);
  ~TCompoundJudge();
  TCompoundJudge(const TCompoundJudge&) = delete;
  TCompoundJudge& operator=(const TCompoundJudge&) = delete;

  // Whether the word, as a check found it, is a compound of known words. aSpecialWords may be null.
  // A word with capitals other than its first letter is not judged (false); neither is any word
  // while the files cannot be read.
  bool Accepts(const QString& aWord, const TVtLSpecialWordList* aSpecialWords);
  // Whether a part of a word joined by hyphens, unknown on its own, stands as Dutch writes it at aPlace
  // (see JudgeHyphenPart). Only a part in lower case or capitalised is judged.
  bool AcceptsHyphenPart(const QString& aPart, lookup::THyphenPlace aPlace);
  // CompletedKnown over the judge's forms; false while the files cannot be read.
  bool AcceptsCompleted(const QString& aFront, const QString& aCompleting,
                        const std::function<bool(const QString&)>& aKnown);
  // The special words have changed: what they decided is asked again.
  void ForgetSpecialWords();
  // Loads the files now, if that was not tried before (waiting for a loading under way); true
  // when both are usable.
  bool Load();
  // Starts loading the files on a thread of its own, once; the judge waits for it when it goes.
  void StartLoading();
  // Returns once a loading that StartLoading began has ended. Called on the thread that owns the
  // judge, when no other thread asks it anything.
  void WaitForLoading();

private:
  TCompoundVerdict Verdict(const QString& aWord);

  QString FLang, FDictPath, FLibPath;
  std::once_flag FLoadOnce;
  bool FLoaded = false;
  std::unique_ptr<THunSpell> FDict;
  TWordForms FForms;
  std::mutex FDictLock;  // one thread at a time in the compound dictionary
  std::mutex FAnswersLock;
  QHash<QString, TCompoundVerdict> FVerdicts;
  QHash<QString, bool> FNearSpecialWords;
  std::once_flag FStartOnce;
  std::future<void> FLoading;  // declared last: it ends before anything it loads goes
};
