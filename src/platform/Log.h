#pragma once
// The plug-in's diagnostic log: failures that are passed over on purpose (a settings file that could
// not be saved, an addendum that could not be read just now, a window that failed to open) write one
// line here, so that a user's report can be diagnosed. The category is off by default and is switched
// on with QT_LOGGING_RULES="zorvik.speller.debug=true". Lines name files and the system's reason, never
// the words of a user's lists.

#include <QLoggingCategory>
#include <QString>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcSpeller)

enum class TReadStatus;

// Inside a catch block: what the exception being handled says, or that it was of an unknown kind.
QString CaughtReason();
// The system's text for an error number (errno, or the last error on Windows).
QString SystemReason(int aError);
// Why a file read gave aStatus; aError is errno as the read left it (used when the read failed).
QString ReadReason(TReadStatus aStatus, int aError);

}  // namespace platform
