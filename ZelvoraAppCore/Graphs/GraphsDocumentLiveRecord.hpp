#pragma once

#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A new identity token: a random UUID in its standard upper-case text form.
std::string newGraphsIdentityToken();

// The live value of one declared graph parameter.
struct GraphsDocumentLiveRecord {
  std::string name;
  // The value expression the graph text declares.
  std::string declaredSource;
  // The value in force, as exact value text.
  std::string liveValue;
  // What the user last entered, or the declared source.
  std::string liveExpression;

  // All four members required. Throws EngineJSON::DecodingError.
  static GraphsDocumentLiveRecord fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsDocumentLiveRecord&, const GraphsDocumentLiveRecord&) = default;
};

} // namespace zelvora
