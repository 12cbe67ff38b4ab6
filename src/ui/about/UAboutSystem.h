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

}  // namespace about
