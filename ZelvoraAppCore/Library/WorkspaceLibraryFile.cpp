#include "Library/WorkspaceLibraryFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include "Export/ChainJavaScriptJSON.hpp"

namespace zelvora::WorkspaceLibraryFile {

namespace {

std::system_error posixError(int code) { return std::system_error(code, std::generic_category()); }

// A descriptor closed when it goes out of scope, unless released.
class OpenDescriptor {
public:
  explicit OpenDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~OpenDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;

  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }

private:
  int descriptor_;
};

void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw posixError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// True for the names mkostemp gives a temporary file of the prefix: six letters or digits after it.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the regular files of the folder named like a temporary file of the prefix. What cannot be
// listed or removed stays; the write goes on all the same.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code error;
  for (std::filesystem::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
    std::error_code statusError;
    if (isTemporaryName(item->path().filename().string(), prefix) &&
        item->symlink_status(statusError).type() == std::filesystem::file_type::regular)
      ::unlink(item->path().c_str());
  }
}

} // namespace

LockedFile::LockedFile(std::filesystem::path url, std::int32_t descriptor)
    : url_(std::move(url)), descriptor_(descriptor) {}

LockedFile::~LockedFile() { unlock(); }

LockedFile::LockedFile(LockedFile&& other) noexcept
    : url_(std::move(other.url_)), descriptor_(std::exchange(other.descriptor_, std::nullopt)) {}

void LockedFile::unlock() {
  if (!descriptor_) return;
  const int descriptor = *std::exchange(descriptor_, std::nullopt);
  ::flock(descriptor, LOCK_UN);
  ::close(descriptor);
}

LockedFile lock(const std::filesystem::path& directory, std::string_view name) {
  std::error_code folderError;
  std::filesystem::create_directories(directory, folderError);
  if (folderError)
    throw std::system_error(folderError, "The folder \"" + directory.string() + "\" could not be created");

  const std::string base(name);
  const std::filesystem::path lockPath = directory / ("." + base + ".lock");
  OpenDescriptor descriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (descriptor.get() < 0) throw posixError(errno);
  // A signal that arrives while the lock is awaited interrupts the wait, not the transaction.
  while (::flock(descriptor.get(), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    throw posixError(errno);
  }
  return LockedFile(directory / (base + ".json"), descriptor.release());
}

bool fileExists(const std::filesystem::path& url) {
  std::error_code error;
  return std::filesystem::exists(url, error);
}

std::string read(const std::filesystem::path& url, std::optional<std::size_t> maximumBytes) {
  // Examined before it is opened, so no device is opened at all, and opened without waiting, so
  // a FIFO put in its place meanwhile cannot hold the transaction (and its lock) forever.
  struct stat status = {};
  if (::stat(url.c_str(), &status) != 0) throw posixError(errno);
  OpenDescriptor descriptor(::open(url.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (descriptor.get() < 0) throw posixError(errno);
  if (::fstat(descriptor.get(), &status) != 0) throw posixError(errno);
  if (S_ISDIR(status.st_mode)) throw posixError(EISDIR);
  if (!S_ISREG(status.st_mode))
    throw std::runtime_error("The file \"" + url.filename().string() + "\" is not a regular file.");
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (maximumBytes && size > *maximumBytes) throw posixError(EFBIG);
  const std::uintmax_t limit = maximumBytes.value_or(size);
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw posixError(errno);
    }
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
    if (content.size() > limit) {
      if (maximumBytes) throw posixError(EFBIG);
      throw std::runtime_error("The file \"" + url.filename().string() + "\" grew while it was read.");
    }
  }
}

std::string encode(const EngineJSON& document) { return document.encode(); }

void writeAtomically(const std::filesystem::path& url, std::string_view bytes) {
  const std::filesystem::path folder = url.parent_path();
  const std::string temporaryPrefix = "." + url.filename().string() + ".";
  removeStaleTemporaries(folder, temporaryPrefix);
  std::string pattern = (folder / (temporaryPrefix + "XXXXXX")).string();
  std::vector<char> temporaryPath(pattern.begin(), pattern.end());
  temporaryPath.push_back('\0');
  // mkostemp creates the file for its owner only (0600).
  OpenDescriptor descriptor(::mkostemp(temporaryPath.data(), O_CLOEXEC));
  if (descriptor.get() < 0) throw posixError(errno);
  try {
    writeAll(descriptor.get(), bytes);
    if (::fsync(descriptor.get()) != 0) throw posixError(errno);
    if (::close(descriptor.release()) != 0) throw posixError(errno);
    if (::rename(temporaryPath.data(), url.c_str()) != 0) throw posixError(errno);
  } catch (...) {
    ::unlink(temporaryPath.data());
    throw;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
}

std::size_t encodedSize(std::string_view data) {
  const std::string text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size())).toStdString();
  try {
    return ChainJavaScriptJSON::normalize(text).size();
  } catch (const ChainJavaScriptJSON::InvalidJSON&) {
    throw InvalidValueError();
  }
}

} // namespace zelvora::WorkspaceLibraryFile
