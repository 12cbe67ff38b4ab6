// The addendum files and their list file.
#include "speller/UAddendumFiles.h"

#include "lang/UTextScan.h"

#include "platform/FileLock.h"
#include "platform/FileTimes.h"
#include "platform/Log.h"
#include "platform/PlainFile.h"
#include "platform/Platform.h"
#include "platform/Utf16Bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include "platform/PosixAt.h"

namespace {

using platform::TUniqueFd;

const QString& SettingKey() {
  static const QString key = QStringLiteral("AddendumsDir");
  return key;
}

// Nothing a user keeps in a word list comes near these sizes; a larger file is read only up to
// here, so that a stray huge file cannot exhaust memory, and it is never rewritten.
constexpr qint64 kMaxListFileBytes = 1024 * 1024;
constexpr qint64 kMaxAddendumFileBytes = 64 * 1024 * 1024;
// How long a save waits for another writer of the same file; writers hold the lock for the few
// milliseconds of one read and one write.
constexpr int kLockTimeoutMs = 10000;
// A replacement writes a temporary file named after the file, with this much more to its name.
constexpr int kTemporaryNameSpare = 24;

QString ReasonOf(int aErrno) { return QString::fromLocal8Bit(std::strerror(aErrno)); }

QByteArray EntryBytes(const QString& aName) { return platform::EncodeFileName(aName); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

TFileStamp StampOf(const struct stat& aStat) {
  TFileStamp stamp;
  stamp.Known = true;
  stamp.Exists = true;
  stamp.Device = static_cast<quint64>(aStat.st_dev);
  stamp.Inode = static_cast<quint64>(aStat.st_ino);
  stamp.Size = static_cast<qint64>(aStat.st_size);
  stamp.Modified = static_cast<qint64>(aStat.st_mtime);
  return stamp;
}

// The stamp of a file of the folder; a link or anything but a plain file counts as no file.
TFileStamp StampAt(const TUniqueFd& aFolder, const QByteArray& aName) {
  TFileStamp stamp;
  stamp.Known = true;
  struct stat st {};
  if (aFolder.Valid() && ::fstatat(aFolder.Get(), aName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(st.st_mode))
    stamp = StampOf(st);
  return stamp;
}

std::int32_t DosTimeOf(const TFileStamp& aStamp) {
  return aStamp.Exists ? platform::DateTimeToDos(QDateTime::fromSecsSinceEpoch(aStamp.Modified)) : -1;
}

// Lines end with CR LF, LF or CR; a final line end opens no further line.
QStringList SplitLines(QStringView aText) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = aText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = aText[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(aText.sliced(start, i - start).toString());
    if (c == u'\r' && i + 1 < n && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(aText.sliced(start).toString());
  return lines;
}

QByteArray AddendumBytes(const QStringList& aLines) {
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : aLines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

// The characters that no file name may hold; a NUL would cut the name short.
QString SafeFileName(QString aName) {
  for (QChar& c : aName) {
    switch (c.unicode()) {
      case u'"':
      case u'*':
      case u'/':
      case u':':
      case u'<':
      case u'>':
      case u'?':
      case u'\\':
      case u'|':
      case u'\0': c = u'_'; break;
      default: break;
    }
  }
  return aName;
}

// Names that SameName finds equal have equal keys.
QString NameKey(QStringView aName) {
  QString key = aName.toString();
  for (QChar& c : key) c = QChar(vtl::AsciiUpper(c.unicode()));
  return key;
}

using TListEntries = std::vector<TVtAddendumFilesList::TListEntry>;

// The list file's text read into entries: one per CR LF ended line, the flag first; a later line
// naming an addendum again only sets its flag. Text after the last line end is ignored.
TListEntries ParseList(QStringView aText) {
  TListEntries entries;
  QHash<QString, size_t> byKey;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = aText.indexOf(QLatin1String("\r\n"), start);
    if (end < 0) break;
    const QStringView line = aText.sliced(start, end - start);
    start = end + 2;
    const bool active = !line.isEmpty() && line[0] == u'1';
    const QString name = SafeFileName(line.isEmpty() ? QString() : line.sliced(1).toString());
    const QString key = NameKey(name);
    if (const auto found = byKey.constFind(key); found != byKey.cend()) {
      entries[*found].Active = active;
      continue;
    }
    byKey.insert(key, entries.size());
    entries.push_back({name, active});
  }
  return entries;
}

QString FormatList(const TListEntries& aEntries) {
  QString text;
  for (const auto& entry : aEntries) {
    text += entry.Active ? u'1' : u'0';
    text += entry.Name;
    text += QLatin1String("\r\n");
  }
  return text;
}

// This process's changes applied, in the order made, to the list as it is on disk.
TListEntries ApplyChanges(TListEntries aEntries, const std::vector<TVtAddendumFilesList::TListChange>& aChanges) {
  using TChange = TVtAddendumFilesList::TListChange;
  for (const TChange& change : aChanges) {
    const auto it = std::find_if(aEntries.begin(), aEntries.end(),
                                 [&](const auto& e) { return TVtAddendumFilesList::SameName(e.Name, change.Name); });
    switch (change.Kind) {
      case TChange::Created:
        if (it == aEntries.end()) aEntries.push_back({change.Name, change.Active});
        break;
      case TChange::Deleted:
        if (it != aEntries.end()) aEntries.erase(it);
        break;
      case TChange::Switched:
        if (it != aEntries.end()) it->Active = change.Active;
        break;
    }
  }
  return aEntries;
}

// The longest file name the folder's file system takes.
qsizetype NameMax(const TUniqueFd& aFolder) {
#ifdef _WIN32
  Q_UNUSED(aFolder);
  return 255;
#else
  const long max = aFolder.Valid() ? ::fpathconf(aFolder.Get(), _PC_NAME_MAX) : -1;
  return max > 0 ? static_cast<qsizetype>(max) : 255;
#endif
}

// The length of a file name as the file system counts it: UTF-16 units on Windows, bytes elsewhere.
qsizetype NameLength(const QString& aName) {
#ifdef _WIN32
  return aName.size();
#else
  return EntryBytes(aName).size();
#endif
}

}  // namespace

void SetAddendumWriteLimitForTesting(qint64 aBytes) { platform::SetReplaceWriteLimitForTesting(aBytes); }

QString AddendumSaveMessage(const TAddendumSaveErrors& aErrors, const QString& aConsequence) {
  QString text = aErrors.size() == 1 ? QStringLiteral("The addendum file could not be saved.")
                                     : QStringLiteral("The addendum files could not be saved.");
  for (const TAddendumSaveError& error : aErrors)
    text += QStringLiteral("\n\n%1\n%2").arg(QDir::toNativeSeparators(error.FileName), error.Reason);
  if (!aConsequence.isEmpty()) text += QStringLiteral("\n\n") + aConsequence;
  return text;
}

void ReportAddendumSaveErrors(const TAddendumSaveErrors& aErrors, const QString& aConsequence) {
  if (aErrors.empty()) return;
  platform::ShowMessage(platform::MessageCaption(), AddendumSaveMessage(aErrors, aConsequence),
                        platform::MessageKind::Error);
}

// ---- TVtAddendumFile ------------------------------------------------------------------------------------

TVtAddendumFile::TVtAddendumFile(TVtAddendumFilesList* aParent, const QString& aName)
    : FName(SafeFileName(aName)), FParent(aParent) {
  Refresh();
}

TVtAddendumFile::~TVtAddendumFile() = default;

QStringList TVtAddendumFile::HeaderLines() {
  return {QStringLiteral("# Addendum file for Velto Zorvik Spell Checker"), QStringLiteral("#")};
}

QString TVtAddendumFile::FolderEntryName() const {
  return (FParent ? FParent->BaseName() : QString()) + FName + QLatin1String(".txt");
}

QString TVtAddendumFile::GetFileName() const {
  const QString dir = FParent ? FParent->DirWithSeparator() : QStringLiteral("/");
  return dir + FolderEntryName();
}

void TVtAddendumFile::SetIsActive(bool aValue) {
  if (aValue == FIsActive) return;
  FIsActive = aValue;
  if (FParent) FParent->Note({TVtAddendumFilesList::TListChange::Switched, FName, aValue});
}

void TVtAddendumFile::ShowLines() {
  FEntries = FRead.isEmpty() ? HeaderLines() : FRead;
  for (const QString& word : FAdded)
    if (!FEntries.contains(word, Qt::CaseSensitive)) FEntries.append(word);
}

void TVtAddendumFile::Refresh() {
  // Without a folder there is no file of ours anywhere.
  const bool hasFolder = FParent && !FParent->BaseDir().isEmpty();
  const QByteArray name = EntryBytes(FolderEntryName());
  TFileStamp stamp;
  stamp.Known = true;
  if (hasFolder) stamp = StampAt(FParent->FolderForReading(), name);
  if (FStamp.Known && stamp == FStamp) {
    if (FEntries.isEmpty()) ShowLines();
    return;
  }
  if (stamp.Exists) {
    platform::TReadResult read = platform::ReadPlainFileAt(FParent->FolderForReading(), name, kMaxAddendumFileBytes);
    // A file that cannot be read just now (a writer holds it on a system that locks reads out)
    // is read at the next refresh; what is shown stays.
    if (!read.Read()) {
      qCDebug(platform::lcSpeller) << "Addendum not read, kept as shown:" << FileName() << ":"
                                   << platform::ReadReason(read.Status, errno);
      if (FEntries.isEmpty()) ShowLines();
      return;
    }
    FRead = SplitLines(platform::DecodeMarkedText(read.Bytes));
    // The part after the last line end of a partial read is a broken line.
    if (read.Status == platform::TReadStatus::TooLarge && !FRead.isEmpty()) FRead.removeLast();
  } else {
    FRead.clear();
  }
  FStamp = stamp;
  FTimeStamp = DosTimeOf(stamp);
  ShowLines();
}

void TVtAddendumFile::Add(const QString& aWord) {
  if (FEntries.contains(aWord, Qt::CaseSensitive)) return;
  FEntries.append(aWord);
  FAdded.append(aWord);
  FIsDirty = true;
}

void TVtAddendumFile::DiscardUnsaved() {
  FAdded.clear();
  FIsDirty = false;
  ShowLines();
}

bool TVtAddendumFile::SaveToDisk(TAddendumSaveError* aError) {
  if (!FIsDirty) return true;
  const auto fail = [&](const QString& aReason) {
    if (aError) *aError = {GetFileName(), aReason};
    return false;
  };
  // A file at the root of the file system is never what the user meant.
  if (!FParent || FParent->BaseDir().isEmpty()) return fail(QStringLiteral("No addendum folder is set."));
  QString reason;
  const TUniqueFd* const folder = FParent->FolderForWriting(reason);
  if (!folder) return fail(reason);
  const QByteArray name = EntryBytes(FolderEntryName());

  const platform::TLockedFile lock = platform::LockFileAt(*folder, name, kLockTimeoutMs);
  if (!lock.Valid()) return fail(ReasonOf(lock.Error));
  platform::TReadResult read = platform::ReadOpenFile(lock.File, kMaxAddendumFileBytes);
  // Writing back a file read only in part would destroy the rest of it.
  if (read.Status == platform::TReadStatus::TooLarge)
    return fail(
        QStringLiteral("The file is larger than %1 MiB and is left as it is.").arg(kMaxAddendumFileBytes >> 20));
  if (!read.Read()) return fail(ReasonOf(errno));

  // The words added here, after what the file holds now.
  const QStringList onDisk = read.Bytes.isEmpty() ? QStringList() : SplitLines(platform::DecodeMarkedText(read.Bytes));
  QStringList merged = onDisk.isEmpty() ? HeaderLines() : onDisk;
  for (const QString& word : FAdded)
    if (!merged.contains(word, Qt::CaseSensitive)) merged.append(word);
  if (merged != onDisk || lock.Created) {
    if (!platform::ReplaceFileAt(*folder, name, AddendumBytes(merged), lock.Created ? 0 : read.Mode)) {
      const int error = errno;
      platform::RemoveCreatedFile(*folder, name, lock);
      return fail(ReasonOf(error));
    }
  }
  FRead = merged;
  FAdded.clear();
  FIsDirty = false;
  FStamp = StampAt(*folder, name);
  FTimeStamp = DosTimeOf(FStamp);
  ShowLines();
  return true;
}

// ---- TVtAddendumFilesList -------------------------------------------------------------------------------

TVtAddendumFilesList::TVtAddendumFilesList(const QString& aBaseName) : FBaseName(aBaseName) {
  const QVariant value = platform::ReadSetting(SettingKey());
  // A value of another type than text counts as no folder.
  // Kept with '/' inside; the stored value has the system's separators.
  QString dir = value.typeId() == QMetaType::QString ? QDir::fromNativeSeparators(value.toString()) : QString();
  if (!dir.isEmpty() && QDir::isAbsolutePath(dir) && QFileInfo(dir).isDir()) {
    if (!dir.endsWith(u'/')) dir += u'/';
  } else {
    dir.clear();
  }
  FBaseDir = dir;
  OpenChosenFolder();
}

TVtAddendumFilesList::~TVtAddendumFilesList() = default;

void TVtAddendumFilesList::OpenChosenFolder() {
  FFolder = FBaseDir.isEmpty() ? TUniqueFd() : platform::OpenFolder(EntryBytes(FBaseDir));
  if (!FBaseDir.isEmpty() && !FFolder.Valid())
    qCDebug(platform::lcSpeller) << "Addendum folder not opened:" << FBaseDir << ":" << platform::SystemReason(errno);
}

const TUniqueFd& TVtAddendumFilesList::FolderForReading() {
  // A folder that did not exist when it was chosen is opened once it does.
  if (!FFolder.Valid()) OpenChosenFolder();
  return FFolder;
}

const TUniqueFd* TVtAddendumFilesList::FolderForWriting(QString& aReason) {
  if (FBaseDir.isEmpty()) {
    aReason = QStringLiteral("No addendum folder is set.");
    return nullptr;
  }
  const TUniqueFd named = platform::OpenFolder(EntryBytes(FBaseDir));
  if (!named.Valid()) {
    aReason = ReasonOf(errno);
    return nullptr;
  }
  if (!FFolder.Valid()) OpenChosenFolder();
  // Another folder, or a link to one, put in place of the chosen folder is not written to: in a
  // folder that others can write to, it would send the user's words wherever they like.
  struct stat chosen {};
  struct stat now {};
  if (!FFolder.Valid() || ::fstat(FFolder.Get(), &chosen) != 0 || ::fstat(named.Get(), &now) != 0 ||
      !SameFile(chosen, now)) {
    aReason = QStringLiteral(
        "The folder has been replaced by another since it was chosen; nothing is written there. "
        "Choose the folder again to use it.");
    return nullptr;
  }
  return &FFolder;
}

bool TVtAddendumFilesList::SameName(QStringView a, QStringView b) { return vtl::SameIgnoringAsciiCase(a, b); }

bool TVtAddendumFilesList::SameFolder(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
  if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
  const TUniqueFd first = platform::OpenFolder(EntryBytes(a));
  const TUniqueFd second = platform::OpenFolder(EntryBytes(b));
  struct stat x {};
  struct stat y {};
  return first.Valid() && second.Valid() && ::fstat(first.Get(), &x) == 0 && ::fstat(second.Get(), &y) == 0 &&
         SameFile(x, y);
}

TVtAddendumFile* TVtAddendumFilesList::FindAddendum(const QString& aName) const {
  for (const auto& file : FList)
    if (SameName(file->Name(), aName)) return file.get();
  return nullptr;
}

TVtAddendumFile* TVtAddendumFilesList::GetAddendum(int aIndex) const {
  if (aIndex < 0 || aIndex >= AddendumCount()) return nullptr;
  return FList[static_cast<size_t>(aIndex)].get();
}

QString TVtAddendumFilesList::NewNameRefusal(const QString& aName) const {
  if (aName.isEmpty()) return QStringLiteral("Please enter a name for the addendum.");
  if (std::any_of(aName.begin(), aName.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
    return QStringLiteral("The name of an addendum cannot hold line breaks, tabs or other control characters.");
  // Compared as the file names they give: folders that ignore case would hold both in one file.
  const QString folded = SafeFileName(aName).toCaseFolded();
  for (const auto& file : FList)
    if (file->Name().toCaseFolded() == folded)
      return QStringLiteral("An addendum named \"%1\" already exists.").arg(file->Name());
  const QString fileName = FBaseName + SafeFileName(aName) + QLatin1String(".txt");
  if (NameLength(fileName) + kTemporaryNameSpare > NameMax(FFolder))
    return QStringLiteral(
        "The name is too long: the addendum's file name would be longer than the file system "
        "allows. Please enter a shorter name.");
  return QString();
}

TVtAddendumFile* TVtAddendumFilesList::AddAddendum(const QString& aName) {
  // Looked up by the name it would be stored under, so that two addenda never share one file.
  const QString name = SafeFileName(aName);
  if (TVtAddendumFile* found = FindAddendum(name)) return found;
  FList.push_back(std::make_unique<TVtAddendumFile>(this, name));
  Note({TListChange::Created, name, true});
  return FList.back().get();
}

void TVtAddendumFilesList::WithdrawAddendum(const QString& aName) {
  const auto created = std::find_if(FChanges.begin(), FChanges.end(), [&](const TListChange& c) {
    return c.Kind == TListChange::Created && SameName(c.Name, aName);
  });
  if (created == FChanges.end()) return;
  // Its later changes (a switch) go with it.
  std::erase_if(FChanges, [&](const TListChange& c) { return SameName(c.Name, aName); });
  std::erase_if(FList, [&](const auto& file) { return SameName(file->Name(), aName); });
}

void TVtAddendumFilesList::DeleteAddendum(const QString& aName) {
  for (auto it = FList.begin(); it != FList.end(); ++it) {
    if (!SameName((*it)->Name(), aName)) continue;
    QString reason;
    if (const TUniqueFd* const folder = FolderForWriting(reason))
      ::unlinkat(folder->Get(), EntryBytes((*it)->FolderEntryName()).constData(), 0);  // a failure is ignored
    const QString name = (*it)->Name();
    FList.erase(it);
    // One created here and never saved just goes, rather than being deleted from the file, where
    // another host may have created one of that name meanwhile.
    const bool createdHere = std::any_of(FChanges.begin(), FChanges.end(), [&](const TListChange& c) {
      return c.Kind == TListChange::Created && SameName(c.Name, name);
    });
    if (createdHere) std::erase_if(FChanges, [&](const TListChange& c) { return SameName(c.Name, name); });
    else Note({TListChange::Deleted, name, false});
    return;
  }
}

void TVtAddendumFilesList::Clear() { FList.clear(); }

void TVtAddendumFilesList::Reconcile(const TListEntries& aEntries) {
  std::vector<std::unique_ptr<TVtAddendumFile>> next;
  next.reserve(aEntries.size());
  QHash<QString, std::unique_ptr<TVtAddendumFile>*> present;
  for (auto& file : FList) present.insert(NameKey(file->Name()), &file);
  for (const TListEntry& entry : aEntries) {
    std::unique_ptr<TVtAddendumFile>* const kept = present.value(NameKey(entry.Name));
    if (kept && *kept) {
      next.push_back(std::move(*kept));
    } else {
      next.push_back(std::make_unique<TVtAddendumFile>(this, entry.Name));
    }
    next.back()->FIsActive = entry.Active;
  }
  FList = std::move(next);
}

void TVtAddendumFilesList::Refresh() {
  if (!FBaseDir.isEmpty()) {
    const QByteArray name = EntryBytes(FBaseName + QLatin1String("addendums.cfg"));
    const TFileStamp stamp = StampAt(FolderForReading(), name);
    if (stamp != FListStamp) {
      const platform::TReadResult read = platform::ReadPlainFileAt(FolderForReading(), name, kMaxListFileBytes);
      if (read.Read() || !stamp.Exists) {
        FListStamp = stamp;
        Reconcile(ApplyChanges(ParseList(platform::FromUtf16Bytes(read.Bytes)), FChanges));
      } else {
        qCDebug(platform::lcSpeller) << "Addendum list not read, kept as shown:" << ListFileName() << ":"
                                     << platform::ReadReason(read.Status, errno);
      }
    }
  }
  for (const auto& file : FList) file->Refresh();
}

QString TVtAddendumFilesList::DirWithSeparator() const { return FBaseDir.endsWith(u'/') ? FBaseDir : FBaseDir + u'/'; }

QString TVtAddendumFilesList::ListFileName() const {
  return DirWithSeparator() + FBaseName + QLatin1String("addendums.cfg");
}

void TVtAddendumFilesList::SetBaseDir(const QString& aValue) {
  const QString dir = QDir::fromNativeSeparators(aValue);
  if (SameFolder(dir, FBaseDir)) return;
  FBaseDir = dir;
  platform::WriteSetting(SettingKey(), QDir::toNativeSeparators(dir));
  OpenChosenFolder();
  Clear();
  LoadFromDisk();
}

QString TVtAddendumFilesList::AsBuffer() const {
  TListEntries entries;
  for (const auto& file : FList) entries.push_back({file->Name(), file->IsActive()});
  return FormatList(entries);
}

void TVtAddendumFilesList::SetAsBuffer(const QString& aValue) {
  Clear();
  FChanges.clear();
  Reconcile(ParseList(aValue));
}

void TVtAddendumFilesList::LoadFromDisk() {
  QString buffer;
  FListStamp = TFileStamp();
  // Only a plain file counts: opening a pipe put in its place would wait for a writer forever.
  if (!FBaseDir.isEmpty()) {
    const QByteArray name = EntryBytes(FBaseName + QLatin1String("addendums.cfg"));
    FListStamp = StampAt(FolderForReading(), name);
    const platform::TReadResult read = platform::ReadPlainFileAt(FolderForReading(), name, kMaxListFileBytes);
    if (read.Read()) buffer = platform::FromUtf16Bytes(read.Bytes);
    else if (FListStamp.Exists)
      qCDebug(platform::lcSpeller) << "Addendum list not read:" << ListFileName() << ":"
                                   << platform::ReadReason(read.Status, errno);
  }
  SetAsBuffer(buffer);
}

bool TVtAddendumFilesList::SaveList(TAddendumSaveError& aError) {
  aError.FileName = ListFileName();
  const TUniqueFd* const folder = FolderForWriting(aError.Reason);
  if (!folder) return false;
  const QByteArray name = EntryBytes(FBaseName + QLatin1String("addendums.cfg"));
  const platform::TLockedFile lock = platform::LockFileAt(*folder, name, kLockTimeoutMs);
  if (!lock.Valid()) {
    aError.Reason = ReasonOf(lock.Error);
    return false;
  }
  const platform::TReadResult read = platform::ReadOpenFile(lock.File, kMaxListFileBytes);
  if (read.Status == platform::TReadStatus::TooLarge) {
    aError.Reason = QStringLiteral("The file is larger than %1 MiB and is left as it is.").arg(kMaxListFileBytes >> 20);
    return false;
  }
  if (!read.Read()) {
    aError.Reason = ReasonOf(errno);
    return false;
  }
  const TListEntries merged = ApplyChanges(ParseList(platform::FromUtf16Bytes(read.Bytes)), FChanges);
  const QByteArray bytes = platform::ToUtf16leBytes(FormatList(merged));
  if (bytes != read.Bytes || lock.Created) {
    if (!platform::ReplaceFileAt(*folder, name, bytes, lock.Created ? 0 : read.Mode)) {
      const int error = errno;
      platform::RemoveCreatedFile(*folder, name, lock);
      aError.Reason = ReasonOf(error);
      return false;
    }
  }
  FChanges.clear();
  FListStamp = StampAt(*folder, name);
  Reconcile(merged);
  return true;
}

TAddendumSaveErrors TVtAddendumFilesList::SaveToDisk() {
  TAddendumSaveErrors errors;
  const bool dirty = std::any_of(FList.begin(), FList.end(), [](const auto& file) { return file->IsDirty(); });
  if (FBaseDir.isEmpty()) {
    // Nothing can be written; what was changed is said to be lost rather than passed over.
    if (!FChanges.empty() || dirty) errors.push_back({ListFileName(), QStringLiteral("No addendum folder is set.")});
    return errors;
  }
  TAddendumSaveError error;
  if (!FChanges.empty() && !SaveList(error)) errors.push_back(error);
  for (const auto& file : FList)
    if (file->IsDirty() && !file->SaveToDisk(&error)) errors.push_back(error);
  // Some callers pass the errors over (the user was told of the same save before); the log has them all.
  for (const TAddendumSaveError& failed : errors)
    qCDebug(platform::lcSpeller) << "Addendum not saved:" << failed.FileName << ":" << failed.Reason;
  return errors;
}
