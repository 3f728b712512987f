/*
 * Tracks the open documents in one static list of weak pointers, which both functions reach
 * through a helper that first drops the expired ones.
 */
#include "Graphs/GraphsWorkspaceSessions.hpp"

#include <algorithm>
#include <vector>

namespace zelvora::GraphsWorkspaceSessions {

namespace {

// The registered documents still alive; released ones are dropped at every use.
std::vector<std::weak_ptr<GraphsDocument>>& liveRegistry() {
  static std::vector<std::weak_ptr<GraphsDocument>> registry;
  std::erase_if(registry, [](const std::weak_ptr<GraphsDocument>& document) { return document.expired(); });
  return registry;
}

} // namespace

bool registerDocument(const std::shared_ptr<GraphsDocument>& document) {
  auto& registry = liveRegistry();
  if (std::any_of(registry.begin(), registry.end(), [&](const auto& held) { return held.lock() == document; })) return false;
  // Taken before the push, after which the list is never empty. With A open, B gets false but is
  // added, so C still gets false after A leaves while B lives.
  const bool first = registry.empty();
  registry.push_back(document);
  return first;
}

void unregisterDocument(const GraphsDocument& document) {
  std::erase_if(liveRegistry(), [&](const auto& held) { return held.lock().get() == &document; });
}

} // namespace zelvora::GraphsWorkspaceSessions
