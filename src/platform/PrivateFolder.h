#pragma once
// Folders that belong to the user alone, below a folder of the user's (the temporary folder, say):
// created 0700, reached without following a link on the way, used only when they are real folders
// owned by this user. Files are then opened relative to the folder's descriptor.

#include <QString>
#include <QStringList>

namespace platform {

// Owns a file descriptor and closes it.
class TUniqueFd {
public:
  explicit TUniqueFd(int aFd = -1) : FFd(aFd) {}
  ~TUniqueFd();
  TUniqueFd(TUniqueFd&& aOther) noexcept : FFd(aOther.Release()) {}
  TUniqueFd& operator=(TUniqueFd&& aOther) noexcept;
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  bool Valid() const { return FFd >= 0; }
  int Get() const { return FFd; }
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }

private:
  int FFd;
};

// Opens aBase/aSubFolders[0]/aSubFolders[1]/…, creating each missing folder 0700. Every step is
// taken relative to the one before without following a link; a folder of another user, or a link
// or file in a folder's place, makes it fail. The last folder is made private (0700) when it is
// not (aBase itself is never changed, and at least one sub-folder is needed). An invalid
// descriptor on failure, with errno set.
TUniqueFd OpenPrivateFolder(const QString& aBase, const QStringList& aSubFolders);

}  // namespace platform
