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

namespace zelvora {

// The local graph library: GraphLibrary.json in the storage folder, shared by every graphs window
// of every running instance, and the only code that reads or writes it. Each operation is one
// locked transaction that reads and checks the whole file afresh; update and delete name the
// revision the caller last saw and are refused when the record moved on. Records stay raw JSON
// objects, so keys this store does not know survive in every record it does not rebuild.
// Operations run one at a time on the store's own thread; their futures fail only with
// GraphLibraryError, and a failed operation leaves the file as it was.
class GraphLibraryStore {
public:
  static constexpr std::size_t maximumEntries = 100;
  // UTF-8 bytes of a record's untrimmed text.
  static constexpr std::size_t maximumTextBytes = 65'536;
  // By the size measure of the store files, over the records without their name keys.
  static constexpr std::size_t maximumLibraryBytes = 1'048'576;
  // The most bytes read from the data file: room past the size limit for what the measure leaves
  // out and for the blanks of a file edited by hand.
  static constexpr std::size_t maximumReadBytes = 4 * maximumLibraryBytes;

  // Gives the storage folder, or throws; asked at the start of every operation, from the store's
  // thread.
  using DirectoryProvider = std::function<std::filesystem::path()>;

  explicit GraphLibraryStore(DirectoryProvider directoryProvider);
  ~GraphLibraryStore();
  GraphLibraryStore(const GraphLibraryStore&) = delete;
  GraphLibraryStore& operator=(const GraphLibraryStore&) = delete;

  // Every record in file order; empty when there is no file.
  QFuture<std::vector<EngineJSON>> list();
  // The first record whose "id" is that id.
  QFuture<std::optional<EngineJSON>> get(std::string id);
  // Takes the record input {"name", "nameKey", "text", "weighted", "builder", "nodeCount"} and
  // returns the new record, appended at the end with revision 1.
  QFuture<EngineJSON> create(EngineJSON input);
  // The record rebuilt in its place with revision expectedRevision + 1; nothing when no record
  // has the id.
  QFuture<std::optional<EngineJSON>> update(std::string id, EngineJSON input, std::int64_t expectedRevision);
  // True when the record was removed; false when no record has the id.
  QFuture<bool> deleteEntry(std::string id, std::int64_t expectedRevision);

  // The checks of a record input, or of a stored record given a node count; the first failure
  // is thrown as GraphLibraryError.
  static void validateInput(const EngineJSON& input);
  // The checks of a whole list of records: count, unique ids and name keys, each record's
  // identity, revision, timestamps and fields, and the measured size.
  static void validateLibrary(const std::vector<EngineJSON>& records);

private:
  template <typename Body> auto transaction(Body body, std::optional<EngineJSON> input = std::nullopt);

  DirectoryProvider directoryProvider_;
  // Last, so queued work ends before the rest goes.
  std::unique_ptr<SerialExecutor> executor_;
};

} // namespace zelvora
