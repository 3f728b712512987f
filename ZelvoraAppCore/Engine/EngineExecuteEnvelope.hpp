#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The request a worker engine executes: `protocol`, `kind` "execute", `requestId`, `operation`,
// the `arguments` in their order and whether `progress` is wanted. The arguments are moved into
// it: they often hold a whole chain, which an object built from a list of members would copy.
EngineJSON engineExecuteEnvelope(std::string_view protocol, std::string requestId, std::string operation,
                                 std::vector<EngineJSON> arguments, bool progress);

} // namespace zelvora
