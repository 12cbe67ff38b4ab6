#pragma once
// The plug-in runs inside a host that need not be a Qt program and may run without any display.
// Before a window is created, these functions decide whether windows may be shown at all and make
// sure a QApplication exists; the decision is taken without ever letting Qt abort the host.

#include <QByteArray>
#include <QString>
#include <functional>

class QApplication;

namespace ui {

// True when windows may be shown: ZORVIK_SPELLER_NONINTERACTIVE is not "1", and either a
// QApplication already exists or a display can be opened (DisplayAvailable). A Qt application
// object of the host that cannot carry widgets (a QCoreApplication or QGuiApplication) gives false.
bool WindowsAllowed();

// The environment part of the decision, taken before any Qt platform is loaded:
// - QT_QPA_PLATFORM set: any of its ';'-separated entries is usable — "offscreen", "minimal" and
//   other platforms without a display test count as usable, "xcb" needs an X display that opens,
//   "wayland…" needs a Wayland socket that accepts a connection;
// - otherwise an X display that opens (DISPLAY), else a Wayland socket (WAYLAND_DISPLAY), each only
//   when Qt has the platform plug-in for it.
bool DisplayAvailable();

// The platform that a QApplication of our own would be told to use ("-platform"), empty when
// QT_QPA_PLATFORM decides or when there is no display.
QByteArray ChosenPlatform();

// Makes sure a QApplication exists when windows may be shown and returns it; nullptr when no window
// may be shown. An application of our own is created once and lives until the process ends (Qt's
// libraries are kept loaded for it); the host's own application is used as it is, never deleted.
// Also installs the message handler: message boxes when windows may be shown, standard error
// otherwise.
QApplication* EnsureApplication();

// The handler that platform::ShowMessage uses while windows may be shown: a modal QMessageBox with
// the caller's caption, text and an icon for the kind.
void InstallMessageBoxHandler();

// Tests replace the X connection test (true: the display opens); an empty function restores it.
void SetXDisplayTestForTesting(std::function<bool(const QByteArray& display)> test);

}  // namespace ui
