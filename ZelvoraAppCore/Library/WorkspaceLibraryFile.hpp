#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"

// The file convention every store of the application follows. A store keeps one JSON document,
// "<name>.json", in the storage folder, beside an empty hidden lock file ".<name>.lock". Every
// operation of a store is one transaction under an exclusive flock of the lock file: take the
// lock, read the document again (no file is the store's empty state), change it in memory, check
// it, write it whole with an atomic replace, release the lock. The lock binds windows, stores
// and application instances alike; nothing is kept between transactions.
namespace zelvora::WorkspaceLibraryFile {

// The failure of measuring a text that is not one JSON document.
class InvalidValueError : public std::runtime_error {
public:
  InvalidValueError() : std::runtime_error("The data is not in the correct format.") {}
};

// One granted lock. The descriptor is released exactly once: by unlock(), or when the object
// that still holds it is destroyed.
class LockedFile {
public:
  LockedFile(std::filesystem::path url, std::int32_t descriptor);
  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&&) = delete;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // The data file the lock guards.
  const std::filesystem::path& url() const { return url_; }
  // The open lock file; empty once released.
  std::optional<std::int32_t> descriptor() const { return descriptor_; }

  // Releases the lock and closes the descriptor; does nothing when already released.
  void unlock();

private:
  std::filesystem::path url_;
  std::optional<std::int32_t> descriptor_;
};

// Creates the folder with its missing parents, opens (creating, owner-only) the lock file of the
// base name and blocks until the exclusive lock is granted. Failures are std::system_error.
LockedFile lock(const std::filesystem::path& directory, std::string_view name);

// Runs the body with the data file's path while holding the lock; the lock is released whether
// the body returns or throws, and the body's result or error is passed on.
template <typename Body>
auto withLock(const std::filesystem::path& directory, std::string_view name, Body&& body)
    -> decltype(body(std::declval<const std::filesystem::path&>())) {
  LockedFile locked = lock(directory, name);
  return body(locked.url());
}

// True when something exists at the path; a path that cannot be examined counts as missing.
bool fileExists(const std::filesystem::path& url);

// The whole content of a regular file (a symbolic link to one counts). Anything else fails at
// once, before a byte is read: a FIFO, a device or a socket in the file's place with
// std::runtime_error, a folder with std::system_error, as does any failure of the system. With a
// limit, a file of more bytes fails at once, and one that grows past the limit while it is read
// fails then (std::system_error, EFBIG). Without one, the file is read as long as it was when it
// was opened, whatever that is, and a file that yields more than that fails with
// std::runtime_error: it is being written in place or is a stream posing as a file, and reading
// it to its end could take forever.
std::string read(const std::filesystem::path& url, std::optional<std::size_t> maximumBytes = std::nullopt);

// The bytes every store writes for its document: compact, keys sorted, "/" unescaped.
std::string encode(const EngineJSON& document);

// Replaces the file in one step: the bytes go to an owner-only temporary file in the same
// folder, are flushed to the disk and renamed over the file, so a reader sees the old document
// or the new one, never a part. On failure the previous file is left as it was. Called under the
// store's lock: no other writer of the file is at work then, so the temporary files that writers
// killed before their rename left behind (".<file name>.XXXXXX") are removed first.
void writeAtomically(const std::filesystem::path& url, std::string_view bytes);

// The UTF-8 size of the compact normalised form of an encoded document (invalid UTF-8 read as
// U+FFFD), so the same document measures the same with or without blanks between its tokens.
// Throws InvalidValueError when the text is not one JSON document.
std::size_t encodedSize(std::string_view data);

} // namespace zelvora::WorkspaceLibraryFile
