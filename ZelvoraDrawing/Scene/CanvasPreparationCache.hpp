#pragma once
// One scene update's preparation: every paint is converted once, and a paint unchanged since the
// previous update (equal field for field, at any depth) reuses its prepared command. An update
// that mostly repeats the previous one in the same order (a walker moving over a still chain)
// compares each paint with the one at its place first and looks up only those that differ; the
// entries then hold only those, so that they never outgrow one scene. An update in place (a few
// paints at their places) keeps the previous entries but those of the paints it replaced: letting
// go of a whole scene's entries costs more than the update itself.
//
// Many new paints at once (a new chain) are hashed and converted on the thread pool, each thread
// with a cache of its own over the previous entries, which all of them only read; the entries are
// joined after. Entries keep their paints' hashes, so joining them and looking a paint up hash no
// paint again.

#include <optional>
#include <unordered_map>
#include <vector>

#include "Scene/CanvasCommand.hpp"
#include "Scene/CanvasPaintKey.hpp"

class CanvasPreparationCache {
 public:
  using Entries = std::unordered_map<CanvasPaintKey, CanvasPreparedCommand, CanvasPaintKey::Hash, CanvasPaintKey::Equal>;

  explicit CanvasPreparationCache(Entries previous = {}) : previous_(std::move(previous)) {}

  // One command per item, in order; stops at the first item that throws. Main thread only.
  std::vector<CanvasCommand> prepareItems(const std::vector<CanvasPaint>& items);
  // The previous update's items, commands and bounds, place by place.
  struct Placed {
    const std::vector<CanvasPaint>& items;
    const std::vector<CanvasCommand>& commands;
    const std::vector<std::optional<QRectF>>& bounds;
  };
  // As prepareItems, with each item's bounds, on any thread; an item equal to the previous one at its
  // place (or at its place counted from the end) takes that one's command without a lookup, and
  // `changed` receives the places of the others.
  std::vector<CanvasPreparedCommand> prepareItems(const std::vector<CanvasPaint>& items, const Placed& previous,
                                                  std::vector<std::size_t>& changed);
  // The lookup: this update's entry, else the previous update's (its children carried over too),
  // else a new conversion.
  CanvasPreparedCommand prepare(const CanvasPaint& paint);
  // The same, for a paint whose hash is known.
  CanvasPreparedCommand prepare(const CanvasPaintKey::Ref& paint);

  const Entries& previous() const { return previous_; }
  const Entries& entries() const { return entries_; }
  Entries takeEntries() { return std::move(entries_); }
  // For an update in place: the previous entry of a paint it replaced (and those of its children)
  // let go of, then the previous entries kept and joined with this update's.
  void forgetPrevious(const CanvasPaint& paint);
  Entries takeEntriesWithPrevious();
  // The previous update's entries back, for an update that failed after moving them in.
  Entries takePrevious() { return std::move(previous_); }
  int preparedCount() const { return preparedCount_; }
  int reusedCount() const { return reusedCount_; }

 private:
  // A cache that looks up the previous entries in `shared`, which it only reads.
  explicit CanvasPreparationCache(const Entries* shared) : shared_(shared) {}
  const Entries& earlier() const { return shared_ ? *shared_ : previous_; }
  // The items at `indices` into `placed`: known paints looked up, the first of each new paint
  // converted (many at once on the thread pool), then its repeats looked up.
  void prepareAll(const std::vector<CanvasPaint>& items, const std::vector<std::size_t>& indices,
                  std::vector<std::optional<CanvasPreparedCommand>>& placed);

  const Entries* shared_ = nullptr;
  Entries previous_;
  Entries entries_;
  int preparedCount_ = 0;
  int reusedCount_ = 0;
};
