#pragma once
// The view library's resource folder "ZelvoraAppleUI_ZelvoraAppleUI.bundle" (workspace icons,
// builder fonts). Looked for once per process beside the program's resources, in the library's
// own build resources, then beside the program; without it the program cannot draw its chrome
// and stops.

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

namespace ZelvoraResourceBundle {

inline constexpr const char* bundleName = "ZelvoraAppleUI_ZelvoraAppleUI.bundle";

// The folders searched, in order; those that do not exist are left out.
QStringList candidateFolders();
// The first candidate holding the bundle; nothing when none does.
std::optional<QDir> find(const QStringList& candidates);
// find, or print "unable to find bundle named ZelvoraAppleUI_ZelvoraAppleUI" and exit.
QDir require(const QStringList& candidates);
// The bundle; prints "unable to find bundle named ZelvoraAppleUI_ZelvoraAppleUI" and exits when
// there is none. Found once; every thread sees the same folder.
const QDir& module();

}  // namespace ZelvoraResourceBundle
