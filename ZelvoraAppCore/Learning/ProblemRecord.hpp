#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// One practice problem as the learning web service delivers it; identified by uuid. Its derived
// content is computed afresh on every call.
struct ProblemRecord {
  std::string uuid;
  std::string slug;
  std::string problemNumber;
  std::string title;
  std::string category;
  std::string difficulty;
  std::string bodyHtml;
  std::string answerType;
  std::vector<std::string> topics;
  std::vector<std::string> relatedSlugs;
  std::string editorialStatus;
  std::vector<std::string> hints;
  std::string solutionHtml;

  const std::string& id() const { return uuid; }

  // The statement as content blocks.
  std::vector<ReferenceContentNode> bodyBlocks() const;
  // One list per hint, each holding one paragraph of the hint's text and math.
  std::vector<std::vector<ReferenceContentNode>> hintBlocks() const;
  // One list of blocks per solution step.
  std::vector<std::vector<ReferenceContentNode>> solutionStepBlocks() const;
  // The category trimmed, every inner run of white space one space.
  std::string collapseWhitespace() const;

  static ProblemRecord readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ProblemRecord& lhs, const ProblemRecord& rhs);
};

} // namespace zelvora
