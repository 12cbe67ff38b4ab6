#pragma once
// The plug-in's own application object, shared by the POSIX and Windows forms of UiApplication.
#include <QByteArray>

class QApplication;

namespace ui {

// A new application object on the given platform(s) ("-platform" option). It is never deleted: at
// process exit Qt's own statics are already gone when a static of ours would delete it, and a host
// may unload the plug-in while Qt stays. Qt keeps references to argc and argv (and takes the
// platform option out of argv), so both live with their texts in one heap block rather than in
// the plug-in's data.
QApplication* NewOwnApplication(const QByteArray& aPlatforms);

}  // namespace ui
