#pragma once
// Exclusive locks of files that their writers replace by renaming a new file over them. The lock is
// taken on the file the folder names at that moment; a writer that finds, once it holds the lock,
// that the name has passed to a newer file (another writer replaced it meanwhile) locks that one
// instead. So the holder of the lock always holds the current file: it may read it, merge its own
// changes in and replace it while no other writer can.

#include "platform/PrivateFolder.h"

#include <QByteArray>

namespace platform {

struct TLockedFile {
  TUniqueFd File;        // the current file, open for reading and locked; invalid on failure
  bool Created = false;  // there was no file: an empty one was made to hold the lock
  int Error = 0;         // why it failed (an errno value)
  bool Valid() const { return File.Valid(); }
};

// Locks the plain file aName (a single path component) of aFolder, creating it empty when missing.
// Waits up to aTimeoutMs for another holder to let go (EWOULDBLOCK after that). A link, pipe or
// other special file in its place is removed, never followed or opened; a folder there fails with
// EISDIR. The lock ends when File is closed.
TLockedFile LockFileAt(const TUniqueFd& aFolder, const QByteArray& aName, int aTimeoutMs);

// Removes the empty file that LockFileAt created, when the replacement it was made for failed.
void RemoveCreatedFile(const TUniqueFd& aFolder, const QByteArray& aName, const TLockedFile& aLock);

}  // namespace platform
