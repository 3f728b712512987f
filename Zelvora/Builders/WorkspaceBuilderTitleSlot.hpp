#pragma once
// Where a builder title is shown: the header of a kind's detail page, a kind's catalogue row, or
// the catalogue's own heading.

#include <cstddef>
#include <functional>
#include <optional>

template <class Kind>
struct WorkspaceBuilderTitleSlot {
  enum Case { detailHeader, row, catalogHeader };

  Case slot = catalogHeader;
  // Set for the detail header and the row.
  std::optional<Kind> kind;

  static WorkspaceBuilderTitleSlot header(Kind kind) { return {detailHeader, kind}; }
  static WorkspaceBuilderTitleSlot rowOf(Kind kind) { return {row, kind}; }
  static WorkspaceBuilderTitleSlot catalog() { return {catalogHeader, std::nullopt}; }

  bool isHeader() const { return slot != row; }

  friend bool operator==(const WorkspaceBuilderTitleSlot&, const WorkspaceBuilderTitleSlot&) = default;

  struct Hash {
    std::size_t operator()(const WorkspaceBuilderTitleSlot& slot) const noexcept {
      return std::hash<int>{}(slot.slot) * 31 + (slot.kind ? std::hash<Kind>{}(*slot.kind) : 0);
    }
  };
};
