/*
 * Gathers the request's members in a map and moves that map into the result. The map sorts by key,
 * so encode() writes "arguments" first and "requestId" last, whatever the order of insertion here.
 */
#include "Engine/EngineExecuteEnvelope.hpp"

#include <utility>

namespace zelvora {

EngineJSON engineExecuteEnvelope(std::string_view protocol, std::string requestId, std::string operation,
                                 std::vector<EngineJSON> arguments, bool progress) {
  EngineJSON::Object members;
  members.emplace("protocol", EngineJSON(protocol));
  members.emplace("kind", EngineJSON("execute"));
  members.emplace("requestId", EngineJSON(std::move(requestId)));
  members.emplace("operation", EngineJSON(std::move(operation)));
  members.emplace("arguments", EngineJSON(std::move(arguments)));
  members.emplace("progress", EngineJSON(progress));
  return EngineJSON(std::move(members));
}

} // namespace zelvora
