/*
 * Downloads the published sample chains and turns them into library entries. The short
 * fetchEntries supplies the shared session and the configured address to the longer one, which
 * awaits the body and passes it to entries. There the JSON is decoded into a Catalog of Samples,
 * and each Sample is copied into an entry, so one malformed sample fails the whole catalogue.
 */
#include "Library/ChainSamplesCatalog.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Text/UnicodeText.hpp"
#include "Web/CatalogDownload.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora::ChainSamplesCatalog {

Sample Sample::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return Sample{
      .id = record.string("id"),
      .name = record.string("name"),
      .text = record.string("text"),
      .probabilityDisplay = record.string("probabilityDisplay"),
      .createdAt = record.string("createdAt"),
      .updatedAt = record.string("updatedAt"),
      .dynamicsMetadata = record.optionalValue("dynamicsMetadata"),
      .graphCoupling = record.optionalValue("graphCoupling"),
  };
}

Catalog Catalog::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  const EngineJSON::Array& chains = record.array("chains");
  Catalog catalog;
  catalog.chains.reserve(chains.size());
  for (std::size_t i = 0; i < chains.size(); ++i)
    catalog.chains.push_back(Sample::fromJSON(chains[i], record.pathOf("chains", i)));
  return catalog;
}

QCoro::Task<std::vector<ChainLibraryEntry>> fetchEntries(std::stop_token stopToken) {
  auto fetching = fetchEntries(HttpSession::shared(), WebServiceAddress::baseURL(), std::move(stopToken));
  co_return co_await std::move(fetching);
}

// The session is held by reference across the wait, so it must outlive the task; the address and
// the stop token are the coroutine's own.
QCoro::Task<std::vector<ChainLibraryEntry>> fetchEntries(HttpSession& session, QUrl baseURL, std::stop_token stopToken) {
  auto downloading = downloadCatalog(session, std::move(baseURL), path, std::nullopt, std::move(stopToken));
  const QByteArray body = co_await std::move(downloading);
  // The view points into body, which stays alive in the coroutine until entries has copied what it
  // needs.
  co_return entries(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

// A sample named "Ring A" gets the name key "ring a". The store's checks are not run on these
// entries.
std::vector<ChainLibraryEntry> entries(std::string_view data) {
  const Catalog catalog = Catalog::fromJSON(EngineJSON::decode(data));
  std::vector<ChainLibraryEntry> result;
  result.reserve(catalog.chains.size());
  for (const Sample& sample : catalog.chains)
    result.push_back(ChainLibraryEntry{
        .id = sample.id,
        .name = sample.name,
        .nameKey = UnicodeText::lowercased(sample.name),
        .text = sample.text,
        .probabilityDisplay = sample.probabilityDisplay,
        .dynamicsMetadata = sample.dynamicsMetadata,
        .graphCoupling = sample.graphCoupling,
        .revision = 1,
        .createdAt = sample.createdAt,
        .updatedAt = sample.updatedAt,
    });
  return result;
}

} // namespace zelvora::ChainSamplesCatalog
