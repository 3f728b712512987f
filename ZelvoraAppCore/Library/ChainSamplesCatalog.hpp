#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"

namespace zelvora {

class HttpSession;

// The sample chains the web service publishes, read as library entries. Samples are read-only
// and never cached: every fetch asks the server again.
namespace ChainSamplesCatalog {

inline constexpr auto path = "/api/public/chain-catalog";

// One published chain; only ever decoded.
struct Sample {
  std::string id;
  std::string name;
  std::string text;
  std::string probabilityDisplay;
  std::string createdAt;
  std::string updatedAt;
  std::optional<EngineJSON> dynamicsMetadata;
  std::optional<EngineJSON> graphCoupling;

  // Throws EngineJSON::DecodingError.
  static Sample fromJSON(const EngineJSON& value, const std::string& path);
};

// The answer's document.
struct Catalog {
  std::vector<Sample> chains;

  // Keys other than "chains" are ignored. Throws EngineJSON::DecodingError.
  static Catalog fromJSON(const EngineJSON& value);
};

// One GET of the catalogue below the configured web service address, through the shared session.
QCoro::Task<std::vector<ChainLibraryEntry>> fetchEntries(std::stop_token stopToken = {});

// The same below the given base address, through the given session. A status outside 200 to
// 299 fails with HttpError badServerResponse whatever the body; transfer failures and
// decoding errors pass on unchanged; a base from which no address can be formed fails with
// badURL and sends nothing.
QCoro::Task<std::vector<ChainLibraryEntry>> fetchEntries(HttpSession& session, QUrl baseURL,
                                                         std::stop_token stopToken = {});

// The entries of a catalogue body, in its order: name key = the name lower-cased (untrimmed),
// revision 1, everything else as published, unchecked. Throws EngineJSON::DecodingError.
std::vector<ChainLibraryEntry> entries(std::string_view data);

} // namespace ChainSamplesCatalog

} // namespace zelvora
