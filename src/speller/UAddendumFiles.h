#pragma once
// The user's addenda: personal word lists kept as text files in a folder of the user's choice, with
// one list file naming them, their order and which are active.

#include "platform/PrivateFolder.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

class TVtAddendumFilesList;

// Several hosts may use one addendum folder at once, and the user may edit an addendum file while a
// review is open. Every save is therefore a merge: under the file's lock the file is read again,
// this process's own changes since it last read the file are applied to what is there now (words
// added; addenda created, deleted, switched on or off), and the result replaces the file. Nothing
// another writer added is dropped, and a change made here is never undone by a later save.

// Why a save failed: the file and the reason, in the system's words where it gave one.
struct TAddendumSaveError {
  QString FileName;
  QString Reason;
};
using TAddendumSaveErrors = std::vector<TAddendumSaveError>;

// The text of the one message box that reports failed saves; aConsequence says what the user
// should know about the change that was not saved.
QString AddendumSaveMessage(const TAddendumSaveErrors& aErrors, const QString& aConsequence);
// Shows that message box (nothing when aErrors is empty).
void ReportAddendumSaveErrors(const TAddendumSaveErrors& aErrors, const QString& aConsequence);

// What identifies a file's version on disk: an addendum or list file is reread when this changes.
struct TFileStamp {
  bool Known = false;   // taken at all
  bool Exists = false;  // a plain file was there
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = 0;
  qint64 Modified = 0;  // seconds since the epoch
  bool operator==(const TFileStamp&) const = default;
};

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
  // A change is this process's own, kept until the list file has been saved with it.
  void SetIsActive(bool aValue);
  bool IsDirty() const { return FIsDirty; }
  void SetIsDirty(bool aValue) { FIsDirty = aValue; }
  // The file's lines as last read, header and comment lines included, followed by the words added
  // here and not saved yet.
  const QStringList& Entries() const { return FEntries; }
  // The file's last-write time at the last load as a DOS date and time; -1 when not loaded or
  // when there was no file.
  std::int32_t TimeStamp() const { return FTimeStamp; }

  // Folder + base name + name + ".txt".
  QString GetFileName() const;
  QString FileName() const { return GetFileName(); }

  // Reloads the lines when the file has changed on disk; words added here and not saved yet stay.
  void Refresh();
  // When dirty: merges the words added here into the file as it is now on disk and replaces it
  // (UTF-8 with a byte-order mark, CR LF line ends) through a temporary file renamed over it. True
  // when nothing needed writing or the file was written; on false the words stay unsaved, the file
  // is untouched and aError (when given) says why. Without a folder nothing is written (false).
  bool SaveToDisk(TAddendumSaveError* aError = nullptr);
  // Appends the word as a line unless an equal line (case-sensitive) exists.
  void Add(const QString& aWord);
  // Forgets the words added and not saved: the lines are those last read again.
  void DiscardUnsaved();

  // The two lines of a new addendum file.
  static QStringList HeaderLines();

private:
  friend class TVtAddendumFilesList;
  // The lines last read, with the unsaved words after them.
  void ShowLines();
  // The file's name inside the folder.
  QString FolderEntryName() const;

  QString FName;
  bool FIsActive = true;
  bool FIsDirty = false;
  QStringList FEntries;
  QStringList FRead;              // the lines as last read (empty when there was no file)
  QStringList FAdded;             // words added here since, in the order added
  TVtAddendumFilesList* FParent;  // not owned
  std::int32_t FTimeStamp = -1;
  TFileStamp FStamp;
};

// The addenda of one folder, in list order, with the list file that stores them.
class TVtAddendumFilesList {
public:
  // Reads the folder from the settings store ("AddendumsDir"); loads nothing. A folder that does
  // not exist, or a relative path (which would name another folder whenever the host starts
  // elsewhere), counts as none.
  explicit TVtAddendumFilesList(const QString& aBaseName);
  ~TVtAddendumFilesList();
  TVtAddendumFilesList(const TVtAddendumFilesList&) = delete;
  TVtAddendumFilesList& operator=(const TVtAddendumFilesList&) = delete;

  // The addendum of that name, created and appended when missing (nothing is written).
  TVtAddendumFile* AddAddendum(const QString& aName);
  // Takes back an addendum that AddAddendum created and no save has written yet (its creation
  // could not be saved); nothing else changes.
  void WithdrawAddendum(const QString& aName);
  // Removes the addendum and deletes its file; the list file is rewritten only by SaveToDisk.
  void DeleteAddendum(const QString& aName);
  // The first addendum whose name matches, ignoring the case of A-Z only; null when none.
  TVtAddendumFile* FindAddendum(const QString& aName) const;
  int AddendumCount() const { return static_cast<int>(FList.size()); }
  // Null when aIndex is out of range.
  TVtAddendumFile* GetAddendum(int aIndex) const;
  // Why a name typed for a new addendum cannot be used, or empty when it can. The name is taken as
  // given (the caller trims it): empty, holding control characters, equal to an existing name
  // ignoring case (full Unicode case folding, as file systems that ignore case compare names), or
  // making a file name longer than the folder's file system allows.
  QString NewNameRefusal(const QString& aName) const;

  // Replaces the list by the list file of the folder (empty when there is no folder or file);
  // changes not saved are dropped.
  void LoadFromDisk();
  // Merges this process's changes to the list into the list file as it is now (written only when
  // there are any), then saves every dirty addendum. The list then shows the merged result. Returns
  // what could not be saved; failed changes stay unsaved, the files untouched.
  TAddendumSaveErrors SaveToDisk();
  // Frees all addenda; writes nothing.
  void Clear();
  // Rereads the list file when it has changed (this process's unsaved changes are applied again on
  // top), then Refresh of every addendum in list order.
  void Refresh();

  // The prefix of every file name of the set, e.g. "ZorvikQASpellerH_nl_NL." (with the period).
  const QString& BaseName() const { return FBaseName; }
  void SetBaseName(const QString& aValue) { FBaseName = aValue; }
  // The addendum folder, empty when none is set.
  const QString& BaseDir() const { return FBaseDir; }
  // A different folder (compared as folders: a trailing separator or another path to the same
  // folder is no change) is stored as given, written to the settings store, and the list is
  // replaced by that folder's list file (the old folder's list is not written first).
  void SetBaseDir(const QString& aValue);
  // Folder + base name + "addendums.cfg".
  QString ListFileName() const;
  // The folder with a trailing separator (a bare separator while there is none).
  QString DirWithSeparator() const;

  // The list file's text: per addendum "1" or "0", the name, CR LF.
  QString AsBuffer() const;
  // Replaces the list by that text, as if read from the list file.
  void SetAsBuffer(const QString& aValue);

  static bool SameName(QStringView a, QStringView b);
  // Whether two paths name the same folder.
  static bool SameFolder(const QString& a, const QString& b);

  // One line of the list file.
  struct TListEntry {
    QString Name;
    bool Active = false;
  };
  // One change this process made to the list and has not saved yet.
  struct TListChange {
    enum TKind { Created, Deleted, Switched } Kind;
    QString Name;
    bool Active = true;
  };

private:
  friend class TVtAddendumFile;
  // The list becomes aEntries; addenda that stay keep their objects (and unsaved words).
  void Reconcile(const std::vector<TListEntry>& aEntries);
  void Note(TListChange aChange) { FChanges.push_back(std::move(aChange)); }
  bool SaveList(TAddendumSaveError& aError);
  // The chosen folder, opened when it was chosen. For writing it must still be the folder its
  // path names (not one put in its place since); null with aReason otherwise.
  const platform::TUniqueFd* FolderForWriting(QString& aReason);
  const platform::TUniqueFd& FolderForReading();
  void OpenChosenFolder();

  std::vector<std::unique_ptr<TVtAddendumFile>> FList;
  QString FBaseName;
  QString FBaseDir;
  platform::TUniqueFd FFolder;
  std::vector<TListChange> FChanges;
  TFileStamp FListStamp;
};

// Tests simulate a disk that fills up: every save fails after this many bytes (-1: never).
void SetAddendumWriteLimitForTesting(qint64 aBytes);
