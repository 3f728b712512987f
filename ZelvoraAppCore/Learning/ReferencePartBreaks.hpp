#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The chapter numbers at which the first and the second part of the reference book end.
struct ReferencePartBreaks {
  std::optional<std::int64_t> endPart1;
  std::optional<std::int64_t> endPart2;

  static ReferencePartBreaks readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ReferencePartBreaks&, const ReferencePartBreaks&) = default;
};

} // namespace zelvora
