/*
 * Every non-empty holder gets its own allocation and the next number of a process-wide counter,
 * while default-made and moved-from holders fall back to one shared empty drawing under revision
 * 0.
 */
#include "Canvas/SharedChainCanvasSnapshot.hpp"

#include <atomic>
#include <utility>

namespace {

// Revisions are handed out once each, from every thread that stores drawings (a worker draws the
// chain an Apply parses).
std::uint64_t nextRevision() {
  static std::atomic<std::uint64_t> last{0};
  // Adding 1 to the old value makes the first number 1, so a stored drawing never gets the 0 of
  // the empty snapshot.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const std::shared_ptr<const ChainCanvasSnapshot>& emptySnapshot() {
  static const std::shared_ptr<const ChainCanvasSnapshot> empty = std::make_shared<const ChainCanvasSnapshot>();
  return empty;
}

}  // namespace

SharedChainCanvasSnapshot::SharedChainCanvasSnapshot() : stored_(emptySnapshot()) {}

SharedChainCanvasSnapshot::SharedChainCanvasSnapshot(ChainCanvasSnapshot snapshot)
    : stored_(std::make_shared<const ChainCanvasSnapshot>(std::move(snapshot))), revision_(nextRevision()) {}

SharedChainCanvasSnapshot& SharedChainCanvasSnapshot::operator=(ChainCanvasSnapshot snapshot) {
  stored_ = std::make_shared<const ChainCanvasSnapshot>(std::move(snapshot));
  revision_ = nextRevision();
  return *this;
}

SharedChainCanvasSnapshot::SharedChainCanvasSnapshot(SharedChainCanvasSnapshot&& other) noexcept
    : stored_(std::exchange(other.stored_, emptySnapshot())), revision_(std::exchange(other.revision_, 0)) {}

SharedChainCanvasSnapshot& SharedChainCanvasSnapshot::operator=(SharedChainCanvasSnapshot&& other) noexcept {
  // Moving a holder onto itself keeps its drawing: the exchange puts the empty one in, then the
  // assignment puts the old one back.
  stored_ = std::exchange(other.stored_, emptySnapshot());
  revision_ = std::exchange(other.revision_, 0);
  return *this;
}
