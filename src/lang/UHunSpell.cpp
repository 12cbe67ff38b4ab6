#include "lang/UHunSpell.h"

#include "lang/UHunSpellLib.h"
#include "lang/UTextScan.h"
#include "platform/CodePage.h"
#include "platform/DynamicLibrary.h"
#include "platform/PlainFile.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct TEncodingEntry {
  const char* name;
  std::uint32_t codePage;
  const char* iconvName;
};

// The encodings a dictionary may declare, with their Windows code pages and iconv names.
constexpr std::array<TEncodingEntry, 28> kEncodings{{
    {"ISO-8859-1", 28591, "ISO-8859-1"},
    {"ISO8859-1", 28591, "ISO-8859-1"},
    {"ISO-8859-2", 28592, "ISO-8859-2"},
    {"ISO8859-2", 28592, "ISO-8859-2"},
    {"ISO-8859-3", 28593, "ISO-8859-3"},
    {"ISO8859-3", 28593, "ISO-8859-3"},
    {"ISO-8859-4", 28594, "ISO-8859-4"},
    {"ISO8859-4", 28594, "ISO-8859-4"},
    {"ISO-8859-5", 28595, "ISO-8859-5"},
    {"ISO8859-5", 28595, "ISO-8859-5"},
    {"ISO-8859-6", 28596, "ISO-8859-6"},
    {"ISO8859-6", 28596, "ISO-8859-6"},
    {"ISO-8859-7", 28597, "ISO-8859-7"},
    {"ISO8859-7", 28597, "ISO-8859-7"},
    {"ISO-8859-8", 28598, "ISO-8859-8"},
    {"ISO8859-8", 28598, "ISO-8859-8"},
    {"ISO-8859-9", 28599, "ISO-8859-9"},
    {"ISO8859-9", 28599, "ISO-8859-9"},
    {"ISO-8859-13", 28603, "ISO-8859-13"},
    {"ISO8859-13", 28603, "ISO-8859-13"},
    {"ISO-8859-15", 28605, "ISO-8859-15"},
    {"ISO8859-15", 28605, "ISO-8859-15"},
    {"UTF-7", 65000, "UTF-7"},
    {"UTF7", 65000, "UTF-7"},
    {"UTF-8", 65001, "UTF-8"},
    {"UTF8", 65001, "UTF-8"},
    {"KOI8-R", 20866, "KOI8-R"},
    {"KOI8-U", 21866, "KOI8-U"},
}};

bool IsUtf8Name(const std::string& aName) {
  return QByteArrayView(aName).compare("UTF-8", Qt::CaseInsensitive) == 0 ||
         QByteArrayView(aName).compare("UTF8", Qt::CaseInsensitive) == 0;
}

// Whether a .dic file can give Hunspell its words: its first line (after a UTF-8 byte-order mark)
// must be the positive word count that Hunspell requires, and at least a tenth of that many word
// lines must follow. Hunspell itself opens an empty or garbled file as a dictionary without words,
// and a file cut short as one with few: either would report every word, or nearly every word, as
// misspelled without a word of explanation. (The count is a size hint, so only a file far short of
// it is refused.)
bool DictionaryHasWords(const QString& aDicFile) {
  constexpr qint64 kMaxDicBytes = qint64(512) << 20;
  const platform::TReadResult read = platform::ReadPlainFile(aDicFile, kMaxDicBytes);
  if (!read.Read()) return false;
  QByteArrayView text(read.Bytes);
  if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
  const qsizetype lineEnd = text.indexOf('\n');
  if (lineEnd < 0) return false;
  // The count as atoi reads it: blanks, then digits; anything after them does not matter.
  qsizetype i = 0;
  while (i < lineEnd && (text[i] == ' ' || text[i] == '\t')) ++i;
  qint64 count = 0;
  for (; i < lineEnd && std::isdigit(static_cast<unsigned char>(text[i])) && count < (qint64(1) << 40); ++i)
    count = count * 10 + (text[i] - '0');
  if (count <= 0) return false;
  const qint64 needed = std::max<qint64>(1, count / 10);
  qint64 words = 0;
  for (qsizetype start = lineEnd + 1; start < text.size() && words < needed;) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    for (qsizetype k = start; k < end; ++k) {
      if (!std::isspace(static_cast<unsigned char>(text[k]))) {
        ++words;
        break;
      }
    }
    start = end + 1;
  }
  return words >= needed;
}

}  // namespace

THunSpell::THunSpell(const QString& aLang, const QString& aDictPath, const QString& aLibPath) {
  // "." is resolved while FDictPath is still empty: always the plug-in's own folder.
  FLibPath = aLibPath == QLatin1String(".") ? ActualDictPath() + QLatin1String(kHunspellLibraryName) : aLibPath;
  FDictPath = aDictPath;
  FLang = aLang;
  // Any adapter may free the shared library: the others then close their dictionaries with it
  // and load it again on their next use.
  WatchHunspellLibrary(this, [this] {
    DiscardPendingOpening();
    CloseDictionary();
    if (FStatus == stLoaded) FStatus = stUnloaded;
  });
}

THunSpell::~THunSpell() {
  UnwatchHunspellLibrary(this);
  DiscardPendingOpening();
  CloseDictionary();
}

void THunSpell::CloseDictionary() {
  if (!FSpell) return;
  if (const auto destroy = HunspellEntryPoints().hunspell_uninitialize) {
    const std::lock_guard guard(HunspellLifetimeLock());
    destroy(FSpell);
  }
  FSpell = nullptr;
}

std::uint32_t THunSpell::CodePageOfEncoding(QByteArrayView aName) {
  if (aName.isEmpty()) return 0;
  for (const auto& e : kEncodings)
    if (aName.compare(QByteArrayView(e.name), Qt::CaseInsensitive) == 0) return e.codePage;
  return 0;
}

std::string THunSpell::EncodingOfCodePage(std::uint32_t aCodePage) {
  for (const auto& e : kEncodings)
    if (aCodePage != 0 && e.codePage == aCodePage) return e.iconvName;
  return platform::SystemCodePage();
}

QString THunSpell::ActualDictPath() const {
  QString path = FDictPath.isEmpty() ? platform::ModuleDir() : FDictPath;
  path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (!path.endsWith(u'/')) path += u'/';
  return path;
}

QString THunSpell::ActualDicFileName() const {
  return FLang.isEmpty() ? QString() : ActualDictPath() + FLang + QLatin1String(".dic");
}

QString THunSpell::ActualAffFileName() const {
  return FLang.isEmpty() ? QString() : ActualDictPath() + FLang + QLatin1String(".aff");
}

THunSpell::TSource THunSpell::CurrentSource() const {
  TSource source{FLibPath, ActualAffFileName(), ActualDicFileName()};
  // The file system's own time, with no conversion to local time: that conversion reads the time
  // zone through the C library's shared state, which the dictionary openings of other threads use.
  const auto stamp = [](const QString& aFile, qint64& aSize, qint64& aTime) {
    if (aFile.isEmpty()) return;
#ifdef _WIN32
    const std::filesystem::path path(aFile.toStdWString());
#else
    const std::filesystem::path path(platform::EncodeFileName(aFile).toStdString());
#endif
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return;
    aSize = static_cast<qint64>(size);
    aTime = static_cast<qint64>(std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count());
  };
  stamp(source.Aff, source.AffSize, source.AffTime);
  stamp(source.Dic, source.DicSize, source.DicTime);
  return source;
}

bool THunSpell::OpenAndCurrent() const {
  return FSpell && FStatus == stLoaded && !FPending && FOpenedFrom == CurrentSource();
}

// Everything one opening of the dictionary needs, taken from the adapter on its own thread, and
// what the opening found out. The opening itself may run on any thread and shows nothing.
struct THunSpell::TOpening {
  bool LoadLibrary = false;  // the adapter had not loaded the library
  QString LibPath;
  bool NoLang = false;
  QString Dic, Aff;
  QByteArray DicName, AffName;  // as the library takes file names (platform::PathForCLibrary)
  TSource Source;               // taken before the files are read: a change while they are is seen

  TStatus Status = stError;
  hunspelllib::Hunhandle* Spell = nullptr;
  QByteArray Encoding;
  QStringList Messages;  // the failure messages, in the order they are shown
};

// An opening running on a thread of its own; waiting for it joins the thread.
class THunSpell::TPendingOpening {
public:
  TPendingOpening(TOpening aOpening, std::function<void()> aThen)
      : FOpening(std::move(aOpening)), FThen(std::move(aThen)), FThread(Start()) {}
  ~TPendingOpening() { Wait(); }
  TPendingOpening(const TPendingOpening&) = delete;
  TPendingOpening& operator=(const TPendingOpening&) = delete;

  TOpening& Wait() {
    if (FThread.joinable()) FThread.join();
    return FOpening;
  }

private:
  std::thread Start() {
    BeginHunspellBackgroundWork();
    try {
      return std::thread([this] {
        Open(FOpening);
        if (FThen) FThen();
        FThen = nullptr;
        EndHunspellBackgroundWork();
      });
    } catch (...) {
      EndHunspellBackgroundWork();
      throw;
    }
  }

  TOpening FOpening;
  std::function<void()> FThen;
  std::thread FThread;
};

THunSpell::TOpening THunSpell::PrepareOpening() const {
  TOpening o;
  o.Source = CurrentSource();
  o.LoadLibrary = FStatus == stUnloaded;
  o.LibPath = FLibPath;
  o.NoLang = FLang.isEmpty();
  if (o.NoLang) return o;
  o.Dic = ActualDicFileName();
  o.Aff = ActualAffFileName();
  o.DicName = platform::PathForCLibrary(o.Dic);
  o.AffName = platform::PathForCLibrary(o.Aff);
  return o;
}

void THunSpell::Open(TOpening& o) {
  o.Status = stError;
  if (o.LoadLibrary) {
    QString failure;
    if (!LoadHunspellLibrary(o.LibPath, &failure)) {
      if (!failure.isEmpty()) o.Messages << failure;
      o.Messages << QStringLiteral("Cannot load library: ") + o.LibPath;
      return;
    }
  }
  if (o.NoLang) return;  // no message
  for (const QString& file : {o.Dic, o.Aff}) {
    if (!QFileInfo(file).isFile()) {
      o.Messages << QStringLiteral("File does not exist: ") + file;
      return;
    }
  }
  if (!DictionaryHasWords(o.Dic)) {
    o.Messages << QStringLiteral("Dictionary file holds no words or is cut short: ") + o.Dic;
    return;
  }
  const auto& lib = HunspellEntryPoints();
  if (lib.hunspell_initialize) {
    const std::lock_guard guard(HunspellLifetimeLock());
    o.Spell = lib.hunspell_initialize(o.AffName.constData(), o.DicName.constData());
  }
  if (!o.Spell) {
    o.Messages << QStringLiteral("Cannot Initialize libhunspell.dll");
    return;
  }
  const char* encoding = lib.hunspell_get_dic_encoding ? lib.hunspell_get_dic_encoding(o.Spell) : nullptr;
  o.Encoding = QByteArray(encoding ? encoding : "");
  o.Status = stLoaded;
}

// The state is taken over before any message box: a check made while the box is up (its event
// loop runs) must neither try again nor show the message a second time.
void THunSpell::Adopt(TOpening& o) {
  AdoptState(o);
  for (const QString& message : o.Messages)
    platform::ShowMessage(platform::MessageCaption(), message, platform::MessageKind::Error);
}

void THunSpell::AdoptState(TOpening& o) {
  if (o.LoadLibrary) {
    FEncoding.clear();
    FCodePage = 0;
  }
  FStatus = o.Status;
  if (o.Spell) {
    FSpell = o.Spell;
    o.Spell = nullptr;
    FOpenedFrom = o.Source;
    FEncoding = o.Encoding;
    if (const std::uint32_t cp = CodePageOfEncoding(FEncoding)) FCodePage = cp;
    FIconvName = EncodingOfCodePage(FCodePage);
    FUtf8 = IsUtf8Name(FIconvName);
  }
}

void THunSpell::InternalLoad() {
  if (FStatus == stError || FSpell) return;
  const std::unique_ptr<TPendingOpening> pending = std::move(FPending);
  TOpening prepared;
  if (!pending) {
    prepared = PrepareOpening();
    Open(prepared);
  }
  Adopt(pending ? pending->Wait() : prepared);
}

void THunSpell::StartLoading(std::function<void()> aThen) {
  if (!FPending && !FSpell && FStatus != stError) {
    try {
      FPending = std::make_unique<TPendingOpening>(PrepareOpening(), aThen);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the dictionary opens on its first use instead.
    }
  }
  if (aThen) aThen();
}

// An opening nobody will use: its dictionary is closed and its messages dropped; the state stays
// as it was, so the next use opens the dictionary anew.
void THunSpell::DiscardPendingOpening() {
  if (!FPending) return;
  const std::unique_ptr<TPendingOpening> pending = std::move(FPending);
  TOpening& o = pending->Wait();
  if (o.Spell && HunspellEntryPoints().hunspell_uninitialize) {
    const std::lock_guard guard(HunspellLifetimeLock());
    HunspellEntryPoints().hunspell_uninitialize(o.Spell);
  }
  o.Spell = nullptr;
}

bool THunSpell::EnsureOpen() {
  if (!FSpell) InternalLoad();
  return FSpell != nullptr;
}

bool THunSpell::Load() { return EnsureOpen(); }

bool THunSpell::LoadQuietly() {
  if (FSpell) return true;
  if (FStatus == stError || FPending) return false;
  TOpening opening = PrepareOpening();
  Open(opening);
  AdoptState(opening);
  return FSpell != nullptr;
}

void THunSpell::Unload(bool aUnloadDLL) {
  DiscardPendingOpening();
  if (FSpell) {
    CloseDictionary();
    FStatus = stLoaded;
  }
  if (aUnloadDLL) {
    FreeHunspellLibrary();
    FStatus = stUnloaded;
  }
}

void THunSpell::SetLibPath(const QString& aValue) {
  if (aValue == FLibPath) return;
  FLibPath = aValue;
  Unload(true);
}

void THunSpell::SetDictPath(const QString& aValue) {
  if (aValue == FDictPath) return;
  FDictPath = aValue;
  Unload(false);
}

void THunSpell::SetLang(const QString& aValue) {
  if (aValue == FLang) return;
  FLang = aValue;
  Unload(false);
}

QByteArray THunSpell::FromUtf16(QStringView aText) const {
  if (FUtf8) return aText.toUtf8();
  return platform::ToCodePage(aText, FIconvName);
}

QString THunSpell::ToUtf16(QByteArrayView aBytes) const {
  if (FUtf8) return QString::fromUtf8(aBytes);
  return platform::FromCodePage(aBytes, FIconvName);
}

bool THunSpell::Spell(const QByteArray& aEncoded) {
  const auto spell = HunspellEntryPoints().hunspell_spell;
  // The library reads up to the first NUL: a word holding one would be judged by its head only.
  if (aEncoded.contains('\0')) return false;
  return spell && spell(FSpell, aEncoded.constData()) != 0;
}

int THunSpell::Suggest(const QByteArray& aEncoded, TStringArray& aSuggestions) {
  const auto& lib = HunspellEntryPoints();
  if (!lib.hunspell_suggest) return 0;
  char** list = nullptr;
  const int count = lib.hunspell_suggest(FSpell, &list, aEncoded.constData());
  // The list goes back to the library on every path, also when a conversion throws.
  struct TFreeList {
    const hunspelllib::TEntryPoints& lib;
    hunspelllib::Hunhandle* handle;
    char*** list;
    int count;
    ~TFreeList() {
      if (*list && lib.hunspell_suggest_free) lib.hunspell_suggest_free(handle, list, count);
    }
  } freeList{lib, FSpell, &list, count};
  if (list)
    for (int i = 0; i < count; ++i)
      if (list[i]) aSuggestions.append(ToUtf16(QByteArrayView(list[i])));
  return static_cast<int>(aSuggestions.size());
}

bool THunSpell::CheckAnsi(QByteArrayView aWord) {
  if (!EnsureOpen()) return false;
  return Spell(FromUtf16(platform::FromSystemCodePage(aWord)));
}

bool THunSpell::CheckUtf8(QByteArrayView aWord) {
  if (!EnsureOpen()) return false;
  return Spell(FromUtf16(QString::fromUtf8(aWord)));
}

bool THunSpell::CheckText(QStringView aWord) {
  if (!EnsureOpen()) return false;
  const QByteArray utf8 = aWord.toUtf8();
  return Spell(FUtf8 ? utf8 : FromUtf16(QString::fromUtf8(utf8)));
}

bool THunSpell::Check(QStringView aWord) {
  QString word = aWord.toString();
  vtl::UseAsciiApostrophes(word);
  return CheckText(word);
}

int THunSpell::GetSuggestionsAnsi(QByteArrayView aWord, TStringArray& aSuggestions) {
  aSuggestions.clear();
  if (!EnsureOpen()) return 0;
  return Suggest(FromUtf16(platform::FromSystemCodePage(aWord)), aSuggestions);
}

int THunSpell::GetSuggestionsUtf8(QByteArrayView aWord, TStringArray& aSuggestions) {
  aSuggestions.clear();
  if (!EnsureOpen()) return 0;
  return Suggest(FromUtf16(QString::fromUtf8(aWord)), aSuggestions);
}

int THunSpell::GetSuggestions(QStringView aWord, TStringArray& aSuggestions) {
  return GetSuggestionsUtf8(aWord.toUtf8(), aSuggestions);
}
