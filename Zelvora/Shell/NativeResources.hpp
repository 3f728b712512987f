#pragma once
// The application's resource folder "NativeResources": the SVG icons under "assets/svgs/", the
// calculator's math font and the exact-value document. The build copies the repository's
// "resources" folder beside the programs under that name, where an installed application has it.

#include <filesystem>
#include <optional>

// Where a program's resources lie: its resource folder when it reports one, else its own folder,
// whose resources lie below "Contents/Resources".
struct NativeBundle {
  std::filesystem::path bundleURL;
  std::optional<std::filesystem::path> resourceURL;

  // The application's bundle: the program's folder when the resources lie beside it, else the
  // build's program folder, whose copy the tests and a program run from elsewhere use.
  static NativeBundle main();
};

// The bundle's "NativeResources" folder, as a folder path (with a trailing separator). It never
// fails and does not look whether the folder exists: callers append their own relative paths and
// handle missing files themselves.
std::filesystem::path nativeResourcesURL(const NativeBundle& bundle);
