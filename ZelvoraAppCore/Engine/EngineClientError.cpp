/*
 * Builds engine client errors, each holding its case and a finished English description. A static
 * factory wraps its arguments in one case, and the constructor visits that case once to compose
 * the text. JSON detail from an engine is rendered recursively with its kinds visible, so the
 * number 1 and the string "1" look different in a message.
 */
#include "Engine/EngineClientError.hpp"

namespace zelvora {

namespace {

// If the text cannot be encoded as JSON it is put between quotes unescaped, so an encoding error
// does not replace the engine error being described.
std::string quoted(const std::string& text) {
  try {
    return EngineJSON(text).encode();
  } catch (const EngineJSON::EncodingError&) {
    return "\"" + text + "\"";
  }
}

// A readable rendering of a JSON value that shows its case and payload.
std::string render(const EngineJSON& value) {
  switch (value.kind()) {
  case EngineJSON::Kind::boolean:
    return std::string("bool(") + (*value.boolPayload() ? "true" : "false") + ")";
  case EngineJSON::Kind::integer:
    return "integer(" + std::to_string(*value.integerPayload()) + ")";
  case EngineJSON::Kind::decimal:
    return "decimal(" + value.decimalPayload()->plainText() + ")";
  case EngineJSON::Kind::string:
    return "string(" + quoted(*value.stringPayload()) + ")";
  case EngineJSON::Kind::array: {
    std::string text = "array([";
    bool first = true;
    for (const auto& element : *value.arrayPayload()) {
      // The separator precedes each element but the first, so [1, "a"] gives array([integer(1),
      // string("a")]) and an empty array gives array([]).
      text += first ? "" : ", ";
      text += render(element);
      first = false;
    }
    return text + "])";
  }
  case EngineJSON::Kind::object: {
    std::string text = "object([";
    bool first = true;
    for (const auto& [key, member] : *value.objectPayload()) {
      text += first ? "" : ", ";
      text += quoted(key) + ": " + render(member);
      first = false;
    }
    return text + "])";
  }
  case EngineJSON::Kind::null:
    return "null";
  }
  // Reached only if the kind is none of the listed ones, as each case above returns.
  return {};
}

// One overload for each case: std::visit does not compile unless every alternative is handled, so
// a new case needs its sentence here.
struct Describe {
  std::string operator()(const EngineClientError::MissingHelper& c) const {
    return "Engine helper is missing or not executable: " + c.url.string();
  }
  std::string operator()(const EngineClientError::ProcessFailed& c) const {
    return "Engine helper exited with status " + std::to_string(c.status) + ": " + c.diagnostics;
  }
  std::string operator()(const EngineClientError::Transport& c) const {
    return "Engine transport failed: " + c.text;
  }
  std::string operator()(const EngineClientError::InvalidResponse& c) const {
    return "Invalid engine response: " + c.text;
  }
  std::string operator()(const EngineClientError::EngineFailure& c) const {
    // The sentence opens with the engine's name as the caller gave it.
    return c.engine + " rejected the request: " + render(c.detail);
  }
  std::string operator()(const EngineClientError::UnsupportedOperation& c) const {
    return "Engine operation is unsupported: " + c.text;
  }
};

} // namespace

// The description is read from value_ because the parameter has been moved from by then. Members
// are initialised in declaration order, so value_ has to be declared before description_.
EngineClientError::EngineClientError(Case value)
    : value_(std::move(value)), description_(std::visit(Describe{}, value_)) {}

EngineClientError EngineClientError::missingHelper(std::filesystem::path url) {
  return EngineClientError(MissingHelper{std::move(url)});
}
EngineClientError EngineClientError::processFailed(std::int32_t status, std::string diagnostics) {
  return EngineClientError(ProcessFailed{status, std::move(diagnostics)});
}
EngineClientError EngineClientError::transport(std::string text) {
  return EngineClientError(Transport{std::move(text)});
}
EngineClientError EngineClientError::invalidResponse(std::string text) {
  return EngineClientError(InvalidResponse{std::move(text)});
}
EngineClientError EngineClientError::engineFailure(std::string engine, EngineJSON detail) {
  return EngineClientError(EngineFailure{std::move(engine), std::move(detail)});
}
EngineClientError EngineClientError::unsupportedOperation(std::string text) {
  return EngineClientError(UnsupportedOperation{std::move(text)});
}

} // namespace zelvora
