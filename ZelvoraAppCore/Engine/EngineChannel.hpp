#pragma once

#include <optional>
#include <string_view>

namespace zelvora {

// Which entry point of an engine program a request uses.
enum class EngineChannel { compatibility, worker, simulation, graphs };

std::string_view textValue(EngineChannel channel);
// Accepts exactly the four text values.
std::optional<EngineChannel> engineChannelFromText(std::string_view text);

// What a transport does with a running request when the awaiting task is cancelled.
enum class EngineCancellation { discardResult, returnCommittedPrefix, uninterruptible };

} // namespace zelvora
