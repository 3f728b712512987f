/*
 * Downloads the catalogue of sample graphs and turns its body into library entries. The short
 * fetch fills in the shared session and the configured address, then hands over to the full one,
 * which downloads first and decodes on a pool thread afterwards. Decoding goes from JSON to
 * Catalog and from there through GraphsLibraryEntry::fromRecord, so samples follow the same rules
 * as stored records. An error at any step leaves the caller with no entries at all.
 */
#include "Library/NativeGraphsSamplesCatalog.hpp"

#include <QThreadPool>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/PoolWork.hpp"
#include "Engine/JSONRecordReader.hpp"
#include "Web/CatalogDownload.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora::NativeGraphsSamplesCatalog {

Sample Sample::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return Sample{
      .id = record.string("id"),
      .name = record.string("name"),
      .text = record.string("text"),
      .weighted = record.boolean("weighted"),
      .builder = record.optionalValue("builder"),
      .createdAt = record.string("createdAt"),
      .updatedAt = record.string("updatedAt"),
  };
}

Catalog Catalog::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  const EngineJSON::Array& graphs = record.array("graphs");
  Catalog catalog;
  catalog.graphs.reserve(graphs.size());
  // Each sample gets a path with its index, so a decoding error can tell which graph is bad.
  for (std::size_t i = 0; i < graphs.size(); ++i) catalog.graphs.push_back(Sample::fromJSON(graphs[i], record.pathOf("graphs", i)));
  return catalog;
}

QCoro::Task<std::vector<GraphsLibraryEntry>> fetch(std::stop_token stopToken) {
  auto fetching = fetch(HttpSession::shared(), WebServiceAddress::baseURL(), std::move(stopToken));
  co_return co_await std::move(fetching);
}

// The session is held by reference and must outlive the task; the address and the stop token are
// taken by value and live in the coroutine. The token goes to the download only, so a stop request
// does not interrupt decoding once it has begun.
QCoro::Task<std::vector<GraphsLibraryEntry>> fetch(HttpSession& session, QUrl baseURL, std::stop_token stopToken) {
  auto downloading = downloadCatalog(session, std::move(baseURL), path, maximumBodyBytes, std::move(stopToken));
  QByteArray body = co_await std::move(downloading);
  // Decoded on the shared pool, so the awaiting thread (the GUI thread in the application) stays
  // free; the entries or the decoding error come back to it unchanged.
  QFuture<std::vector<GraphsLibraryEntry>> decoding = runOnPool(*QThreadPool::globalInstance(), [body = std::move(body)] {
    // The view points into the body the lambda owns, which keeps the bytes alive while decode
    // runs.
    return decode(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  });
  auto finished = FutureFinished(std::move(decoding));
  co_return co_await finished;
}

std::vector<GraphsLibraryEntry> decode(std::string_view data) {
  const Catalog catalog = Catalog::fromJSON(EngineJSON::decode(data));
  // Each sample is rebuilt as a record without "nameKey", which makes fromRecord derive the key
  // from the name. A sample without a builder is given a null one, which fromRecord reads as none.
  std::vector<GraphsLibraryEntry> entries;
  entries.reserve(catalog.graphs.size());
  for (const Sample& sample : catalog.graphs)
    entries.push_back(GraphsLibraryEntry::fromRecord(EngineJSON(EngineJSON::Object{
        {"id", EngineJSON(sample.id)},
        {"name", EngineJSON(sample.name)},
        {"text", EngineJSON(sample.text)},
        {"weighted", EngineJSON(sample.weighted)},
        {"builder", sample.builder.value_or(EngineJSON())},
        {"revision", EngineJSON(1)},
        {"createdAt", EngineJSON(sample.createdAt)},
        {"updatedAt", EngineJSON(sample.updatedAt)},
    })));
  return entries;
}

} // namespace zelvora::NativeGraphsSamplesCatalog
