#pragma once
// What the About box's system page shows of this computer, from the system's own sources
// (UAboutSystemPosix.cpp, UAboutSystemWin.cpp). ReadMemoryStatus is declared in UBaseAboutBox.h.
#include "ui/about/UBaseAboutBox.h"

#include <QString>

namespace about {

// The processor line.
QString ProcessorLabel();
// The operating-system line(s).
QString SystemLabel();
// The system-information program that "System Info..." starts; empty when there is none. On
// Windows MSInfo32: the path the local machine's registry gives, else MSInfo32.exe or WINMSD.EXE of
// the system folder. Elsewhere the first of SystemInfoPrograms() on PATH.
QString SystemInfoProgram();

}  // namespace about
