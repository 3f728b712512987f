/*
 * Locates the resource folder in steps: candidateFolders lists the places that exist, find picks
 * the first holding the bundle, require ends the process when none does, and module keeps the
 * result for the rest of the run.
 */
#include "Kit/ZelvoraResourceBundle.hpp"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace ZelvoraResourceBundle {

QStringList candidateFolders() {
  // Needs the application object to exist, so the first call to module must come after it is made.
  const QString programFolder = QCoreApplication::applicationDirPath();
  QStringList candidates;
  for (const QString& folder : {programFolder + "/Resources", QStringLiteral(ZELVORA_UI_RESOURCE_FOLDER), programFolder})
    if (QFileInfo(folder).isDir()) candidates << folder;
  return candidates;
}

std::optional<QDir> find(const QStringList& candidates) {
  for (const QString& folder : candidates) {
    const QDir bundle(folder + "/" + bundleName);
    if (bundle.exists()) return bundle;
  }
  return std::nullopt;
}

QDir require(const QStringList& candidates) {
  auto found = find(candidates);
  if (!found) {
    std::fputs("unable to find bundle named ZelvoraAppleUI_ZelvoraAppleUI\n", stderr);
    std::exit(EXIT_FAILURE);
  }
  return *found;
}

const QDir& module() {
  static const QDir bundle = require(candidateFolders());
  return bundle;
}

}  // namespace ZelvoraResourceBundle
