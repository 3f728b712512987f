/*
 * Picks the folder that holds the program's resources, the running program's own or the build's,
 * and appends the resource folder name.
 */
#include "Shell/NativeResources.hpp"

#include <QCoreApplication>

namespace {

constexpr const char* folderName = "NativeResources";

}  // namespace

NativeBundle NativeBundle::main() {
  std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
  std::error_code error;
  // A lookup that fails counts as no folder, since the error-code overload does not throw.
  if (program.empty() || !std::filesystem::is_directory(program / folderName, error)) {
    program = ZELVORA_PROGRAM_FOLDER;
  }
  return {program, program};
}

std::filesystem::path nativeResourcesURL(const NativeBundle& bundle) {
  const std::filesystem::path base = bundle.resourceURL ? *bundle.resourceURL : bundle.bundleURL / "Contents" / "Resources";
  return base / folderName / "";
}
