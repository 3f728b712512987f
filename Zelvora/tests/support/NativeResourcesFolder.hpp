#pragma once
// The repository's resources folder, which the tests read icons from (they run in the module's
// folder).

#include <QDir>
#include <QString>

inline QString testNativeResourcesFolder() { return QDir(QDir::currentPath() + QStringLiteral("/../resources")).canonicalPath(); }
