#pragma once
// One Hunspell dictionary: checks single words and fetches suggestions, converting between the
// plug-in's UTF-16 text and the 8-bit encoding that the dictionary declares. The library and the
// dictionary are loaded lazily, on the first check or suggestion request; a failure is reported
// to the user once, and from then on every word is unknown and no suggestion is offered.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hunspelllib {
struct Hunhandle;
}

class THunSpell {
public:
  enum TStatus : std::uint8_t {
    stUnloaded = 0,  // the library has not been loaded by this adapter
    stError = 1,     // loading failed; nothing more is tried until Unload(true)
    stLoaded = 2,    // the library is loaded; the dictionary is open exactly when a handle is held
  };
  using TStringArray = QStringList;

  // Nothing is loaded here. aLibPath "." means the library file of the plug-in folder; an empty
  // aLibPath loads the library by its bare name through the system's search order. An empty
  // aDictPath means the plug-in folder.
  THunSpell(const QString& aLang, const QString& aDictPath, const QString& aLibPath);
  // Closes this adapter's dictionary; the library stays loaded for the others.
  virtual ~THunSpell();
  THunSpell(const THunSpell&) = delete;
  THunSpell& operator=(const THunSpell&) = delete;

  // Opens the dictionary now when it is not open; true when it is open afterwards.
  bool Load();
  // Load, showing nothing: a failure leaves the dictionary closed and its messages unshown. For
  // a further handle on a dictionary that is known to open; may run on any thread.
  bool LoadQuietly();
  // Starts opening the dictionary on a thread of its own, so that it loads while the caller does
  // other work. Nothing is shown there: the first use waits for it and reports a failure then,
  // once, on the thread of that use. Does nothing when the dictionary is open, being opened, or
  // failed to open. aThen, when given, runs on that thread once the opening has ended, or at once
  // here when nothing is started: work that should not hold up the caller, such as freeing a
  // dictionary it no longer needs (dictionaries are opened and closed one at a time).
  void StartLoading(std::function<void()> aThen = {});
  // Closes the dictionary; with aUnloadDLL also frees the library (for every adapter) and ends
  // stError, so that the next use tries again.
  void Unload(bool aUnloadDLL);

  // Whether the word is correct. The 8-bit forms carry their own code page: the system's
  // (CheckAnsi) or UTF-8 (CheckUtf8). The UTF-16 form looks U+2019 up as an apostrophe.
  bool CheckAnsi(QByteArrayView aWord);
  bool CheckUtf8(QByteArrayView aWord);
  bool Check(QStringView aWord);
  // CheckUtf8 of the word's UTF-8 form, without the round trip through UTF-8 when the dictionary
  // is in UTF-8 itself (no apostrophe replacement).
  bool CheckText(QStringView aWord);

  // Fills aSuggestions (emptied first) and returns their number. The UTF-16 form sends the word
  // unchanged (no apostrophe replacement).
  int GetSuggestionsAnsi(QByteArrayView aWord, TStringArray& aSuggestions);
  int GetSuggestionsUtf8(QByteArrayView aWord, TStringArray& aSuggestions);
  int GetSuggestions(QStringView aWord, TStringArray& aSuggestions);

  const QString& LibPath() const { return FLibPath; }
  const QString& DictPath() const { return FDictPath; }
  const QString& Lang() const { return FLang; }
  void SetLibPath(const QString& aValue);
  void SetDictPath(const QString& aValue);
  void SetLang(const QString& aValue);

  TStatus Status() const { return FStatus; }
  // The Windows code page number of the dictionary's encoding; 0 for the system code page.
  std::uint32_t CodePage() const { return FCodePage; }
  // The encoding name the dictionary declares.
  const QByteArray& Encoding() const { return FEncoding; }

  // Whether the dictionary is open and still what opening it now would give: the same library,
  // folder and language, and .aff and .dic files of the same size and last-write time as when
  // it was opened.
  bool OpenAndCurrent() const;

  // DictPath, or the plug-in folder when it is empty; absolute, with a trailing separator.
  QString ActualDictPath() const;
  // Empty when Lang is empty.
  QString ActualDicFileName() const;
  QString ActualAffFileName() const;

  // The code page of a declared encoding name (ASCII case ignored); 0 when it is not in the table.
  static std::uint32_t CodePageOfEncoding(QByteArrayView aName);
  // The iconv name of a code page of that table; the system code page for 0 or any other.
  static std::string EncodingOfCodePage(std::uint32_t aCodePage);

private:
  // What an opening read: the library, the two files' names, sizes and last-write times.
  struct TSource {
    QString Lib, Aff, Dic;
    qint64 AffSize = -1, DicSize = -1, AffTime = -1, DicTime = -1;
    bool operator==(const TSource&) const = default;
  };
  TSource CurrentSource() const;
  struct TOpening;
  class TPendingOpening;
  TOpening PrepareOpening() const;
  static void Open(TOpening& aOpening);
  void Adopt(TOpening& aOpening);
  void AdoptState(TOpening& aOpening);
  void DiscardPendingOpening();
  void InternalLoad();
  bool EnsureOpen();
  void CloseDictionary();
  QByteArray FromUtf16(QStringView aText) const;
  QString ToUtf16(QByteArrayView aBytes) const;
  bool Spell(const QByteArray& aEncoded);
  int Suggest(const QByteArray& aEncoded, TStringArray& aSuggestions);

  QString FLibPath;
  QString FDictPath;
  QString FLang;
  TStatus FStatus = stUnloaded;
  hunspelllib::Hunhandle* FSpell = nullptr;
  std::uint32_t FCodePage = 0;
  QByteArray FEncoding;
  bool FUtf8 = false;                         // the target encoding is UTF-8 (the common case, converted by Qt)
  std::string FIconvName;                     // the target encoding otherwise
  std::unique_ptr<TPendingOpening> FPending;  // the opening started by StartLoading, until used
  TSource FOpenedFrom;                        // what the open dictionary was read from
};
