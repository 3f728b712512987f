#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora {

class HttpSession;

// The sample graphs the web service publishes in its graph catalogue, read as library entries.
// Samples are read-only and never cached: every fetch asks the server again, and a catalogue is
// used whole or not at all.
namespace NativeGraphsSamplesCatalog {

inline constexpr auto path = "/api/public/graph-catalog";
// The largest catalogue body read; a longer answer fails as it arrives.
inline constexpr std::int64_t maximumBodyBytes = 8 * 1024 * 1024;

// One published graph; only ever decoded.
struct Sample {
  std::string id;
  std::string name;
  std::string text;
  bool weighted = false;
  // Missing and null are the same.
  std::optional<EngineJSON> builder;
  std::string createdAt;
  std::string updatedAt;

  // Throws EngineJSON::DecodingError.
  static Sample fromJSON(const EngineJSON& value, const std::string& path);
};

// The answer's document; keys other than "graphs" are ignored.
struct Catalog {
  std::vector<Sample> graphs;

  // Throws EngineJSON::DecodingError.
  static Catalog fromJSON(const EngineJSON& value);
};

// One GET of the catalogue below the configured web service address, through the shared session.
QCoro::Task<std::vector<GraphsLibraryEntry>> fetch(std::stop_token stopToken = {});

// The same below the given base address, through the given session. A status outside 200 to 299
// fails with HttpError badServerResponse whatever the body; transfer failures (time-out, a body
// past the cap, an address outside the address rule) and decoding errors pass on unchanged; a
// base from which no address can be formed fails with badURL and sends nothing.
QCoro::Task<std::vector<GraphsLibraryEntry>> fetch(HttpSession& session, QUrl baseURL, std::stop_token stopToken = {});

// The entries of a catalogue body, in its order: revision 1, the name key the name lower-cased,
// texts unchecked. Throws EngineJSON::DecodingError.
std::vector<GraphsLibraryEntry> decode(std::string_view data);

} // namespace NativeGraphsSamplesCatalog

} // namespace zelvora
