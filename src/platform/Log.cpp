#include "platform/Log.h"

#include "platform/PlainFile.h"

#include <cstring>
#include <exception>

namespace platform {

// Only messages above info level pass without a rule, and nothing here writes above debug level.
Q_LOGGING_CATEGORY(lcSpeller, "zorvik.speller", QtInfoMsg)

QString CaughtReason() {
  try {
    throw;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("an exception of unknown kind");
  }
}

QString SystemReason(int aError) { return QString::fromLocal8Bit(std::strerror(aError)); }

QString ReadReason(TReadStatus aStatus, int aError) {
  switch (aStatus) {
    case TReadStatus::Ok: return QStringLiteral("read");
    case TReadStatus::TooLarge: return QStringLiteral("larger than the limit");
    case TReadStatus::Missing: return QStringLiteral("no such file");
    case TReadStatus::NotPlain: return QStringLiteral("not a plain file");
    case TReadStatus::Failed: break;
  }
  return SystemReason(aError);
}

}  // namespace platform
