#include "platform/FileTimes.h"

#include <QFileInfo>

namespace platform {

std::int32_t DateTimeToDos(const QDateTime& aTime) {
  const QDateTime local = aTime.toLocalTime();
  QDate date = local.date();
  QTime time = local.time();
  if (date.year() < 1980) {
    date = QDate(1980, 1, 1);
    time = QTime(0, 0);
  } else if (date.year() > 2107) {
    date = QDate(2107, 12, 31);
    time = QTime(23, 59, 58);
  }
  const std::uint32_t dosDate =
      static_cast<std::uint32_t>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
  const std::uint32_t dosTime =
      static_cast<std::uint32_t>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
  return static_cast<std::int32_t>((dosDate << 16) | dosTime);
}

std::int32_t FileAgeDos(const QString& aFileName) {
  if (aFileName.isEmpty()) return -1;
  const QFileInfo info(aFileName);
  if (!info.isFile()) return -1;
  return DateTimeToDos(info.lastModified());
}

}  // namespace platform
