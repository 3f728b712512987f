#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "Workspace/ChainWorkspaceDraft.hpp"

// The workspace draft file "ChainWorkspaceDraft.json" in the storage folder, read and written
// whole under the store file lock ".ChainWorkspaceDraft.lock". Synchronous; keeps no state.
namespace zelvora::ChainWorkspaceDraftStore {

inline constexpr std::string_view baseName = "ChainWorkspaceDraft";

// A well-formed draft of a version other than the one this program reads.
class CorruptDataError : public std::runtime_error {
public:
  CorruptDataError() : std::runtime_error("The data couldn’t be read because it isn’t in the correct format.") {}
};

// The saved draft; nothing when no file exists. Throws the lock's std::system_error, the file
// read's error, EngineJSON::DecodingError (or the snapshot reader's error) for content that is
// not a draft, CorruptDataError for another version. The lock is always released.
std::optional<ChainWorkspaceDraft> load(const std::filesystem::path& folder);

// As load, except that a file that is there but cannot be read as a draft of this version is first
// renamed aside, under the same lock, to "ChainWorkspaceDraft.unreadable-<UTC time>.json" (with a
// counter when that name is taken), so that no later save replaces what the user had; then the
// read's error is thrown as load throws it. A file that cannot be renamed stays where it was.
std::optional<ChainWorkspaceDraft> loadSettingAsideUnreadable(const std::filesystem::path& folder);

// Renames the saved draft aside as loadSettingAsideUnreadable does, for a draft that was read but
// could not be used; nothing when no file exists. Throws the lock's std::system_error.
void setAside(const std::filesystem::path& folder);

// The name an unreadable draft is renamed to, in the folder of `url`: the first of
// "<base>.unreadable-<stamp>.json", "<base>.unreadable-<stamp>-2.json", ... that is free.
std::filesystem::path asideURL(const std::filesystem::path& url, std::string_view stamp);

// Replaces the saved draft; on any failure the previous file stays as it was.
void save(const ChainWorkspaceDraft& draft, const std::filesystem::path& folder);

// Writes the draft as the data file of `name` in the folder, under that name's lock.
void write(const std::filesystem::path& folder, std::string_view name, const ChainWorkspaceDraft& draft);

// Writes the draft's compact text (keys sorted, "/" unescaped) to the file in one atomic step.
void encode(const ChainWorkspaceDraft& draft, const std::filesystem::path& url);

} // namespace zelvora::ChainWorkspaceDraftStore
