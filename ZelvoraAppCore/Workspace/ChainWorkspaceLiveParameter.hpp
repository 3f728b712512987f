#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One row of the live-parameters panel, identified by its name.
struct ChainWorkspaceLiveParameter {
  // How a family parameter is drawn (for example as a count of nodes).
  struct Presentation {
    std::string kind;
    std::int64_t nodeCount = 0;
  };

  std::string name;
  double numeric = 0;
  std::string expression;
  bool supplemental = false;
  bool resetDisabled = false;
  std::optional<Presentation> presentation;

  const std::string& id() const { return name; }

  // "presentation" missing or null gives none. Throws EngineJSON::DecodingError, naming members
  // below `path`.
  static ChainWorkspaceLiveParameter fromJSON(const EngineJSON& value, std::string path = "");
};

} // namespace zelvora
