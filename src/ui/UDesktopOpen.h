#pragma once
// Opening a file of the user's with the application the desktop chooses for its type: the help
// page in a browser, an addendum in an editor, an export in an office application.

#include <QString>

namespace ui {

// Whether the desktop names an application for the file's type. The free desktops' opener
// (xdg-open) starts on any file and fails only afterwards, on its own error output: asking the
// desktop's default for the type first is what lets a failure be shown. True when the desktop
// cannot be asked (the opener then has its say), and on systems whose opener reports its failure.
bool DesktopHasApplicationFor(const QString& aPath);

// Opens the file with the desktop's application for its type; false when there is none.
bool OpenWithDesktopApplication(const QString& aPath);

}  // namespace ui
