#pragma once
// File times in the form the addendum files keep them: the last-write time as a DOS date and time
// (local time, two-second steps, the date in the high word and the time in the low word).

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace platform {

// The DOS date and time of a local time; times before 1980 or after 2107, which the form cannot
// hold, are clamped to its first or last moment.
std::int32_t DateTimeToDos(const QDateTime& aTime);
// The last-write time of a file as a DOS date and time; -1 when no such file exists.
std::int32_t FileAgeDos(const QString& aFileName);

}  // namespace platform
