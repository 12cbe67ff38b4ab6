#pragma once
// Reading and replacing the plug-in's own files safely. Every file the plug-in reads is opened
// without blocking and used only when it is a plain file (a pipe or device put in its place would
// block the reader or feed it without end), and it is read up to a size cap. Files are replaced by
// writing a temporary file in the same folder and renaming it over the old one, so that a failed
// or interrupted write leaves the old file whole.

#include "platform/PrivateFolder.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace platform {

// A path or file name as the file calls of PosixAt.h take it: in the file system's encoding on POSIX
// systems (QFile::encodeName), UTF-8 on Windows, whose file calls go through the wide API, so that
// no letter outside the ANSI code page is lost.
QByteArray EncodeFileName(const QString& aName);
QString DecodeFileName(const QByteArray& aName);

enum class TReadStatus {
  Ok,        // the whole file was read
  TooLarge,  // the file is larger than the cap: Bytes holds its first aMaxBytes bytes
  Missing,   // no such file
  NotPlain,  // a folder, pipe, device or socket, or (when links are not followed) a link
  Failed,    // it could not be opened or read
};

struct TReadResult {
  TReadStatus Status = TReadStatus::Missing;
  QByteArray Bytes;
  qint64 ModifiedSecs = 0;  // last-write time of the file read (seconds since the epoch, UTC)
  mode_t Mode = 0;          // its permission bits
  bool Read() const { return Status == TReadStatus::Ok || Status == TReadStatus::TooLarge; }
};

enum class TLinks { Follow, Refuse };

// Reads a plain file by path, at most aMaxBytes of it. With TLinks::Refuse a link in place of the
// file (its last path component) is not followed and the file counts as not plain.
TReadResult ReadPlainFile(const QString& aPath, qint64 aMaxBytes, TLinks aLinks = TLinks::Follow);
// The same for a file named aName (a single path component) in an open folder; never follows a
// link.
TReadResult ReadPlainFileAt(const TUniqueFd& aFolder, const QByteArray& aName, qint64 aMaxBytes);
// Reads the rest of an open descriptor, at most aMaxBytes; Failed on a read error.
TReadResult ReadOpenFile(const TUniqueFd& aFile, qint64 aMaxBytes);

// Opens a folder for the *At functions; invalid when it is not a folder.
TUniqueFd OpenFolder(const QByteArray& aPath);

// Replaces the file aName of aFolder by aBytes: a temporary file of the same folder is written,
// flushed to disk and renamed over the old name. A link in place of aName is replaced, never
// followed. aMode gives the new file's permission bits (0: as for any new file, 0666 less the
// umask). False, with the old file untouched, no temporary file left and errno telling why, when
// anything fails.
bool ReplaceFileAt(const TUniqueFd& aFolder, const QByteArray& aName, const QByteArray& aBytes, mode_t aMode);

// Removes the temporary files that replacements of aName left behind when their process was killed.
// Only for a folder whose writers exclude one another (a lock): it would remove the temporary file
// of a replacement still under way.
void RemoveStaleTemporaryFilesAt(const TUniqueFd& aFolder, const QByteArray& aName);

// Tests simulate a full disk or an interrupted write: each replacement writes at most this many
// bytes of its new content and then fails as the disk would (-1: no limit).
void SetReplaceWriteLimitForTesting(qint64 aBytes);

}  // namespace platform
