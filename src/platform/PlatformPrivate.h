#pragma once
// What Platform.cpp shares with the system-specific files of the platform layer.
#include <QString>

namespace platform {

// The module path set by SetModuleFileNameForTesting (empty: the real one).
QString& ModuleOverride();
// The path with a trailing '/' (unless empty).
QString WithSlash(QString path);

}  // namespace platform
