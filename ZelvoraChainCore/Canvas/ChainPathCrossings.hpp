#pragma once
// Where sampled drawn paths cross one another, found through a grid of their segments: each
// segment is filed under the cells its pieces (none longer than a cell) touch, so a segment meets
// only the segments that share a cell with it instead of every segment of every path. The
// distances it finds are those a comparison of every pair of segments finds.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Canvas/ChainLabels.hpp"

class ChainPathCrossings {
 public:
  // The paths, by edge id in order; they must outlive the index.
  explicit ChainPathCrossings(const std::vector<std::pair<std::string, ChainLabels::Path>>& paths);

  // What a search marks as it goes: the segments it has met. One search at a time uses a set;
  // searches on other threads use sets of their own.
  struct Marks {
    std::vector<std::uint32_t> seen;
    std::uint32_t generation = 0;
  };
  Marks marks() const;

  // Distances along `path` where the paths of other ids cross it, ascending, without repeats
  // closer than 1e-8.
  std::vector<double> distances(const std::string& edgeID, const ChainLabels::Path& path) const;
  std::vector<double> distances(const std::string& edgeID, const ChainLabels::Path& path, Marks& marks) const;
  // The first of them, found without looking past it; nothing when no other path crosses.
  std::optional<double> firstDistance(const std::string& edgeID, const ChainLabels::Path& path) const;
  std::optional<double> firstDistance(const std::string& edgeID, const ChainLabels::Path& path, Marks& marks) const;

 private:
  struct Entry {
    std::uint32_t path;
    std::uint32_t segment;
  };
  // A path's id as a number, equal for paths of one id; `noID` for an id no path has.
  static constexpr std::uint32_t noID = 0xFFFFFFFFu;
  std::uint32_t idNumber(const std::string& edgeID) const;
  // Calls `found` with the distance of every crossing on segment i of `path`, in no order.
  template <typename Found>
  void crossingsOfSegment(std::uint32_t id, const ChainLabels::Path& path, std::size_t i, Marks& marks, Found&& found) const;
  // Whether a segment is filed under cells: one cut into at most 4096 pieces, its ends within 2^40
  // of the origin.
  static bool isFiled(const ChainLabels::Sample& a, const ChainLabels::Sample& b);
  template <typename Visit>
  void forCells(const ChainLabels::Sample& a, const ChainLabels::Sample& b, Visit&& visit) const;
  // The number of a cell that holds segments; `noCell` for one that holds none.
  static constexpr std::uint32_t noCell = 0xFFFFFFFFu;
  std::uint32_t cellNumber(std::int64_t cx, std::int64_t cy) const;
  static constexpr double maximumPieces = 4096;

  const std::vector<std::pair<std::string, ChainLabels::Path>>& paths_;
  std::vector<std::uint32_t> pathIDs_;
  std::unordered_map<std::string, std::uint32_t> idNumbers_;
  // The cells' segments, cell after cell, each cell's in the order of the paths and their
  // segments: cell c holds entries_[cellStarts_[c]] up to entries_[cellStarts_[c + 1]].
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> cellStarts_;
  // Cells are numbered over the rectangle of cells the filed segments span, column by column,
  // when that rectangle is not much larger than the segments are many; otherwise by their keys.
  bool dense_ = false;
  std::int64_t firstColumn_ = 0, firstRow_ = 0, columns_ = 0, rows_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> sparseCells_;
  // The segments too long for the cells, and every segment.
  std::vector<Entry> unfiled_;
  std::vector<Entry> all_;
  // The index of each path's first segment among all segments.
  std::vector<std::uint32_t> firstSegment_;
  // The marks of the searches that bring none.
  mutable Marks marks_;
};
