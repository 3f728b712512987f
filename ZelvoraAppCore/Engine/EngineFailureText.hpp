#pragma once
// What a person is told of a failed engine request. An engine that rejects a request sends an
// error document whose "message" is its own sentence ("Exact computation is too large: its matrix
// entries would exceed 8 MiB."); the error's description renders the whole document for logs.

#include <optional>
#include <string>

#include "Engine/EngineClientError.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::EngineFailureText {

// The document's "message" as text when it is a text, a number or a truth value; none otherwise.
std::optional<std::string> engineMessage(const EngineJSON& detail);
// The engine's sentence for an engine failure that carries one, else the error's description.
std::string forPerson(const EngineClientError& error);

}  // namespace zelvora::EngineFailureText
