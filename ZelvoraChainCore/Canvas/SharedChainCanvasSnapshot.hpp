#pragma once
// A chain snapshot held in shared storage that nobody changes: copying a holder shares the drawing
// instead of copying every node and edge, and its revision tells two holders of one stored drawing
// apart from two that may differ without looking at either. Every drawing stored gets a revision
// of its own, never handed out again, so an equal revision means the same drawing; two revisions
// may still hold equal drawings, and equality then compares them in full. A change is made to a
// copy and stored under a new revision. Holders may be read and copied on any thread; one holder
// is not assigned while another thread reads it.

#include <cstdint>
#include <memory>

#include "Canvas/ChainCanvasSnapshot.hpp"

class SharedChainCanvasSnapshot {
 public:
  // The empty snapshot, one drawing shared by every holder made so (revision 0).
  SharedChainCanvasSnapshot();
  SharedChainCanvasSnapshot(ChainCanvasSnapshot snapshot);  // NOLINT: stands where a snapshot does
  SharedChainCanvasSnapshot& operator=(ChainCanvasSnapshot snapshot);
  SharedChainCanvasSnapshot(const SharedChainCanvasSnapshot&) = default;
  SharedChainCanvasSnapshot& operator=(const SharedChainCanvasSnapshot&) = default;
  // A holder moved from holds the empty snapshot under revision 0, as a new one does: it keeps
  // neither the drawing nor the revision it gave away.
  SharedChainCanvasSnapshot(SharedChainCanvasSnapshot&& other) noexcept;
  SharedChainCanvasSnapshot& operator=(SharedChainCanvasSnapshot&& other) noexcept;

  const ChainCanvasSnapshot& operator*() const { return *stored_; }
  const ChainCanvasSnapshot* operator->() const { return stored_.get(); }
  operator const ChainCanvasSnapshot&() const { return *stored_; }  // NOLINT: read wherever a snapshot is
  const ChainCanvasSnapshot& value() const { return *stored_; }

  std::uint64_t revision() const { return revision_; }
  bool sameRevision(const SharedChainCanvasSnapshot& other) const { return revision_ == other.revision_; }

  // Stores `change` applied to a copy of the drawing, under a new revision.
  template <typename Change>
  void edit(Change&& change) {
    ChainCanvasSnapshot next = *stored_;
    change(next);
    *this = std::move(next);
  }

  friend bool operator==(const SharedChainCanvasSnapshot& lhs, const SharedChainCanvasSnapshot& rhs) {
    return lhs.revision_ == rhs.revision_ || *lhs.stored_ == *rhs.stored_;
  }
  friend bool operator==(const SharedChainCanvasSnapshot& lhs, const ChainCanvasSnapshot& rhs) {
    return lhs.stored_.get() == &rhs || *lhs.stored_ == rhs;
  }

 private:
  std::shared_ptr<const ChainCanvasSnapshot> stored_;
  std::uint64_t revision_ = 0;
};
