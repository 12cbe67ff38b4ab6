#pragma once
// Folders shared by the plug-in's windows: the name of the program that hosts the plug-in, and the
// user's data folder for it below the roaming application data. Both are computed once per process.

#include <QString>
#include <stdexcept>

// An error of our own making, carrying a message for the user.
class EVelto : public std::runtime_error {
public:
  explicit EVelto(const QString& aMessage) : std::runtime_error(aMessage.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

class TShared {
public:
  // The host program's file name without its extension, in lower case ("zorvik-qa" for
  // /usr/bin/zorvik-qa, "host" for Host.exe).
  static QString ProgramName();
  // The same for a program file: a name that is not a plain file name (empty, ".", "..", or with a
  // path separator) gives the fixed name "host".
  static QString ProgramNameOf(const QString& aExecutable);
  // The roaming application-data folder + "Velto/" + ProgramName() + "/", created with its parents.
  // Raises EVelto when there is no such folder or it cannot be created.
  static QString UserDataDir();

  // Tests compute both again after changing the environment.
  static void ResetForTesting();
};
