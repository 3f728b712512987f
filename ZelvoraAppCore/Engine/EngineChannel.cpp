/*
 * Maps each engine channel to its text and back by scanning one shared table, so the two
 * directions cannot disagree.
 */
#include "Engine/EngineChannel.hpp"

#include <array>
#include <utility>

namespace zelvora {

namespace {
// A new enumerator needs a row here; without one textValue gives an empty view and its text is not
// recognised.
constexpr std::array<std::pair<EngineChannel, std::string_view>, 4> channelTexts{{
    {EngineChannel::compatibility, "compatibility"},
    {EngineChannel::worker, "worker"},
    {EngineChannel::simulation, "simulation"},
    {EngineChannel::graphs, "graphs"},
}};
} // namespace

std::string_view textValue(EngineChannel channel) {
  for (const auto& [candidate, text] : channelTexts)
    if (candidate == channel) return text;
  return {};
}

std::optional<EngineChannel> engineChannelFromText(std::string_view text) {
  for (const auto& [channel, candidate] : channelTexts)
    if (candidate == text) return channel;
  return std::nullopt;
}

} // namespace zelvora
