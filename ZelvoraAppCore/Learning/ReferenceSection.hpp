#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// One section of the reference book, identified by id.
struct ReferenceSection {
  std::string id;
  std::string number;
  std::string title;
  std::string referenceKey;
  std::string status;
  std::string type;
  std::optional<std::string> lede;
  std::vector<ReferenceContentNode> content;

  // Published: the status is exactly "live".
  bool isLive() const { return status == "live"; }

  static ReferenceSection readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ReferenceSection& lhs, const ReferenceSection& rhs);
};

} // namespace zelvora
