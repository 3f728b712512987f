/*
 * Picks the storage folder, creating only the application data folder above it and only when no
 * folder was given.
 */
#include "Library/NativeStorageDirectory.hpp"

#include <stdexcept>
#include <system_error>

#include <QStandardPaths>

namespace zelvora {

std::filesystem::path nativeStorageDirectory(const std::optional<std::filesystem::path>& folder) {
  // A given folder is returned as it is, neither checked nor created.
  if (folder) return *folder;
  const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (location.isEmpty()) throw std::runtime_error("The application data folder could not be found.");
  const std::filesystem::path applicationData(location.toStdString());
  std::error_code error;
  // A folder that already exists sets no error.
  std::filesystem::create_directories(applicationData, error);
  if (error)
    throw std::system_error(error, "The folder \"" + applicationData.string() + "\" could not be created");
  return applicationData / "org.zelvora.macos";
}

} // namespace zelvora
