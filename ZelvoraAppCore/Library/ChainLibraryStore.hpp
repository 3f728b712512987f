#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>

#include "Concurrency/SerialExecutor.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Library/ChainLibraryInput.hpp"

namespace zelvora {

// The local chain library: ChainLibrary.json in the storage folder, the only code that reads or
// writes it. Every operation is one locked transaction that reads and checks the whole file
// again, so windows and application instances always work from its current content; update and
// delete carry the revision the caller last saw and are refused when the entry moved on.
// Operations run one at a time on the store's own thread; their futures fail only with
// ChainLibraryError.
class ChainLibraryStore {
public:
  static constexpr std::size_t maximumEntries = 100;
  // UTF-8 bytes of one entry's text.
  static constexpr std::size_t maximumTextBytes = 65'536;
  // By the size measure of the store files.
  static constexpr std::size_t maximumFileBytes = 1'048'576;
  // The most bytes read from the data file: room past the size limit for what the measure leaves
  // out and for the blanks of a file edited by hand.
  static constexpr std::size_t maximumReadBytes = 4 * maximumFileBytes;

  // Gives the storage folder, or throws; asked at every operation.
  using DirectoryProvider = std::function<std::filesystem::path()>;

  explicit ChainLibraryStore(DirectoryProvider directoryProvider);
  explicit ChainLibraryStore(std::filesystem::path directory);
  ~ChainLibraryStore();
  ChainLibraryStore(const ChainLibraryStore&) = delete;
  ChainLibraryStore& operator=(const ChainLibraryStore&) = delete;

  // The whole library in library order (creation appends, updates keep their place).
  QFuture<std::vector<ChainLibraryEntry>> entries();
  QFuture<std::optional<ChainLibraryEntry>> entryWithId(std::string id);
  // No trimming or case folding: the key as given.
  QFuture<std::optional<ChainLibraryEntry>> entryWithNameKey(std::string nameKey);
  QFuture<ChainLibraryEntry> create(ChainLibraryInput input);
  // Nothing when no entry has the id.
  QFuture<std::optional<ChainLibraryEntry>> update(std::string id, ChainLibraryInput input,
                                                   std::int64_t expectedRevision);
  // False when no entry has the id.
  QFuture<bool> deleteEntry(std::string id, std::int64_t expectedRevision);

  // The steps of a transaction, synchronous; they throw ChainLibraryError, and readEntries also
  // the file system's errors.
  static std::vector<ChainLibraryEntry> readEntries(const std::filesystem::path& url);
  static void validateInput(const ChainLibraryInput& input);
  static void validateEntries(const std::vector<ChainLibraryEntry>& entries);
  // Turns stored JSON fields kept in the engines' tagged form into plain JSON.
  static void migrateCanonicalValues(std::vector<ChainLibraryEntry>& entries);
  // The plain JSON of a tagged value, all or nothing.
  static std::optional<EngineJSON> unwrapCanonicalJSON(const EngineJSON& value);

private:
  template <typename Body> auto transaction(Body body, std::function<void()> checkFirst = {});

  DirectoryProvider directoryProvider_;
  // Last, so queued work ends before the rest goes.
  std::unique_ptr<SerialExecutor> executor_;
};

} // namespace zelvora
