#pragma once
// The speller behind IZVSpeller, and the user's addenda: personal word lists kept as text files in
// a folder of the user's choice, with one list file naming them, their order and which are active.

#include "lang/UTextScan.h"  // FindWholeWord, which the check and the review windows share
#include "model/UZVSpellerClasses.h"
#include "platform/BriefLock.h"
#include "speller/UDictionaryPool.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class THunSpell;
class TVtLSpecialWordList;
class TVtLWordList;
class TVtAddendumFilesList;

// ---- Addenda ------------------------------------------------------------------------------------------

// One addendum: its name, whether the check uses it, and its file's lines in memory.
class TVtAddendumFile {
public:
  // A new addendum of aParent; the name is made safe for a file name, then the file's lines are
  // loaded (or the two header lines when there is no file).
  TVtAddendumFile(TVtAddendumFilesList* aParent, const QString& aName);
  ~TVtAddendumFile();
  TVtAddendumFile(const TVtAddendumFile&) = delete;
  TVtAddendumFile& operator=(const TVtAddendumFile&) = delete;

  const QString& Name() const { return FName; }
  bool IsActive() const { return FIsActive; }
  void SetIsActive(bool aValue) { FIsActive = aValue; }
  bool IsDirty() const { return FIsDirty; }
  void SetIsDirty(bool aValue) { FIsDirty = aValue; }
  // The file's lines in file order (header and comment lines included).
  const QStringList& Entries() const { return FEntries; }
  TVtAddendumFilesList* Parent() const { return FParent; }
  // The file's last-write time at the last load as a DOS date and time; -1 when not loaded or
  // when there was no file.
  std::int32_t TimeStamp() const { return FTimeStamp; }

  // Folder + base name + name + ".txt".
  QString GetFileName() const;
  QString FileName() const { return GetFileName(); }

  // Reloads the lines when the file's last-write time has changed.
  void Refresh();
  // Writes the file when dirty: UTF-8 with a byte-order mark, CR LF line ends, through a temporary
  // file that replaces the old one only once it is complete. True when nothing needed writing or
  // the file was written; on false the lines stay dirty and the old file is untouched. Writes
  // nothing while the list has no folder.
  bool SaveToDisk();
  // Appends the word as a line unless an equal line (case-sensitive) exists.
  void Add(const QString& aWord);

  // The two lines of a new addendum file.
  static QStringList HeaderLines();

private:
  QString FName;
  bool FIsActive = true;
  bool FIsDirty = false;
  QStringList FEntries;
  TVtAddendumFilesList* FParent;  // not owned
  std::int32_t FTimeStamp = -1;
  bool FTruncated = false;  // the file was larger than we read: never overwrite it with a part
};

// The addenda of one folder, in list order, with the list file that stores them.
class TVtAddendumFilesList {
public:
  // Reads the folder from the settings store ("AddendumsDir"); loads nothing. A folder that does
  // not exist counts as none.
  explicit TVtAddendumFilesList(const QString& aBaseName);
  ~TVtAddendumFilesList();
  TVtAddendumFilesList(const TVtAddendumFilesList&) = delete;
  TVtAddendumFilesList& operator=(const TVtAddendumFilesList&) = delete;

  // The addendum of that name, created and appended when missing (nothing is written).
  TVtAddendumFile* AddAddendum(const QString& aName);
  // Removes the addendum and deletes its file; the list file is rewritten only by SaveToDisk.
  void DeleteAddendum(const QString& aName);
  // The first addendum whose name matches, ignoring the case of A-Z only; null when none.
  TVtAddendumFile* FindAddendum(const QString& aName) const;
  int AddendumCount() const { return static_cast<int>(FList.size()); }
  // Null when aIndex is out of range.
  TVtAddendumFile* GetAddendum(int aIndex) const;

  // Replaces the list by the list file of the folder (empty when there is no folder or file).
  void LoadFromDisk();
  // Writes the list file and every dirty addendum; does nothing while there is no folder.
  // Write errors leave the old files whole and are not reported (dirty addenda stay dirty).
  void SaveToDisk();
  // Frees all addenda; writes nothing.
  void Clear();
  // Refresh of every addendum in list order.
  void Refresh();

  // The prefix of every file name of the set, e.g. "ZorvikQASpellerH_nl_NL." (with the period).
  const QString& BaseName() const { return FBaseName; }
  void SetBaseName(const QString& aValue) { FBaseName = aValue; }
  // The addendum folder, empty when none is set.
  const QString& BaseDir() const { return FBaseDir; }
  // A different folder is stored as given, written to the settings store, and the list is
  // replaced by that folder's list file (the old folder's list is not written first).
  void SetBaseDir(const QString& aValue);
  // Folder + base name + "addendums.cfg".
  QString ListFileName() const;
  // The folder with a trailing separator (a bare separator while there is none).
  QString DirWithSeparator() const;

  // The list file's text: per addendum "1" or "0", the name, CR LF.
  QString AsBuffer() const;
  void SetAsBuffer(const QString& aValue);

  static bool SameName(QStringView a, QStringView b);

private:
  std::vector<std::unique_ptr<TVtAddendumFile>> FList;
  QString FBaseName;
  QString FBaseDir;
};

// Tests simulate a disk that fills up: every save fails after this many bytes (-1: never).
void SetAddendumWriteLimitForTesting(qint64 aBytes);

// ---- The speller check --------------------------------------------------------------------------------

// Whether a target is similar to its source: equal after trimming trailing blanks, or of the same
// length after trimming leading blanks too and differing only where neither character is a letter
// or a digit. Characters below U+0021 are blanks.
bool IsSimilarSegment(QStringView aSource, QStringView aTarget);

// The dictionary's answers to texts, shared by the threads of a check. Split into shards with a
// lock each, so that threads seldom wait for one another. Bounded: a shard is emptied when it
// grows past its share of aMaxEntries. A thread with a TThreadAnswersScope also keeps a copy of
// the answers it used (see UThreadAnswers.h).
class TKnownWords {
public:
  explicit TKnownWords(qsizetype aMaxEntries);
  // 1 when the text is known, 0 when not, -1 when no answer is remembered.
  int Find(const QString& aText) const;
  void Insert(const QString& aText, bool aKnown);

private:
  static constexpr size_t kShards = 32;
  struct TShard {
    mutable platform::TBriefLock Lock;
    QHash<QString, bool> Answers;
  };
  TShard& ShardOf(const QString& aText) const;

  qsizetype FMaxPerShard;
  mutable std::array<TShard, kShards> FShards;
  const std::uint64_t FId;  // the memo's name for the threads' copies of its answers
};

// Checks segment targets against the Dutch dictionary beside the plug-in, the special words and
// the active addenda, under the exclusion options. Check may run on several threads at once
// after PrepareConcurrentCheck; everything else belongs to one thread.
class TSpellerSpanish final : public IZVSpeller {
public:
  TSpellerSpanish();
  // aAddendumFilesList is only read, and must outlive the speller; it may be null.
  explicit TSpellerSpanish(const TVtAddendumFilesList* aAddendumFilesList);
  ~TSpellerSpanish() override;
  TSpellerSpanish(const TSpellerSpanish&) = delete;
  TSpellerSpanish& operator=(const TSpellerSpanish&) = delete;

  bool Enabled() override;
  int Check(const TSegmentData& aSegment, TZVSpellerOptions aOptions, int& aTotalWords,
            const TProc& aProc) override;
  // Calls aProc once per unknown word occurrence, in text order; aTotalWords is set to the number
  // of candidate words; returns the number of calls.
  int Check(const QString& aSource, const QString& aTarget, TZVSpellerOptions aOptions, int& aTotalWords,
            const TProc& aProc);
  // The target read into words, with the special words of the last ReloadSpecialWords; needs no
  // dictionary and may run on several threads at once.
  std::unique_ptr<TPreparedSegment> Prepare(const TSegmentData& aSegment, TZVSpellerOptions aOptions) override;
  int CheckPrepared(const TSegmentData& aSegment, const TPreparedSegment& aPrepared, TZVSpellerOptions aOptions,
                    int& aTotalWords, const TProc& aProc) override;
  int GetSuggestions(const QString& aWord, TStringArray& aSuggestions) override;
  void ReloadSpecialWords() override;
  // Another handle on this speller's dictionary, once that dictionary has opened here (the
  // library is loaded then and the files are known to be there).
  IZVSpellerPtr NewBackgroundSpeller() override;
  // Opens the dictionary on this thread (a failure is reported here) and, for a long pass, lets
  // further handles open in the background until EndConcurrentCheck; true.
  bool PrepareConcurrentCheck() override;
  // Further dictionary handles stop opening (those open stay for the next pass).
  void EndConcurrentCheck() override;
  // Starts opening the dictionary in the background, so that it is ready, or nearly, when the
  // check begins; a failure is reported at the first lookup as usual. aThen runs in the
  // background afterwards (see THunSpell::StartLoading).
  void StartLoadingDictionary(std::function<void()> aThen = {});

  // How further handles on the dictionary come: while the first stays busy (automatic, on a
  // machine with cores to spare), all at once when a concurrent check is prepared, or never.
  enum class TMoreDictionaries { Automatic, AllAtOnce, Never };
  static void SetMoreDictionariesForTesting(TMoreDictionaries aMode);
  // The further handles open now.
  int ExtraDictionaries() const { return FPool.Count(); }
  bool OpeningDictionaries() const { return FPool.Watching(); }

  bool NoDictionary() const { return FNoDictionary; }
  THunSpell& Dict() const { return *FDict; }
  const TVtLSpecialWordList* SpecialWords() const { return FSpecialWords.get(); }
  const QString& SpecialWordsFile() const { return FSpecialWordsFile; }

private:
  // Whether the dictionary knows the text (U+2019 read as an apostrophe), remembered per text.
  bool IsKnown(QString aText);
  // Known as written, or by its lower-case form where aMayLower allows it.
  bool IsKnownInCase(const QString& aText, bool aMayLower);
  // Whether a word token with these flags is known: in its case (see wordforms::MayLowerCase), with
  // the accent of a capital E written, or as a placeholder with an ending (wordforms::CapitalHead).
  bool IsKnownWord(const QString& aWord, std::uint16_t aFlags);
  // The dictionary's answer for the text from a free handle.
  void AskDictionary(const QString& aText, bool& aKnown, bool& aFinal);
  void AskFirstHandle(const QString& aText, bool& aKnown, bool& aFinal);
  // Check over aTarget's words, read here when aWords is null.
  int CheckWords(const QString& aSource, const QString& aTarget, const TVtLWordList* aWords,
                 TZVSpellerOptions aOptions, int& aTotalWords, const TProc& aProc);

  std::unique_ptr<THunSpell> FDict;
  std::unique_ptr<TVtLSpecialWordList> FSpecialWords;
  QString FSpecialWordsFile;
  const TVtAddendumFilesList* FAddendumFiles = nullptr;  // not owned
  bool FNoDictionary = false;
  // The dictionary's answers: nothing adds words to it while the speller lives, so an answer for
  // a text never changes.
  TKnownWords FKnown;
  // The dictionary serves one thread at a time; the threads of a check ask it in short turns.
  platform::TBriefLock FDictLock;
  // Further handles for a long check; declared last, so that they close before the dictionary
  // they copy.
  TDictionaryPool FPool;
};
