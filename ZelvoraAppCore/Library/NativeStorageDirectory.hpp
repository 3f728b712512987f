#pragma once

#include <filesystem>
#include <optional>

namespace zelvora {

// The folder of the user's libraries, drafts and experiments: the given folder, or else
// "org.zelvora.macos" in the user's application data folder (created when missing; the
// "org.zelvora.macos" folder itself is left to whoever opens a file in it). Throws
// std::runtime_error when the application data folder cannot be found or made.
std::filesystem::path nativeStorageDirectory(const std::optional<std::filesystem::path>& folder = std::nullopt);

} // namespace zelvora
