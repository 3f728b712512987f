#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// Inline content split into runs that stay in the text flow and inline equations too wide for
// the line, set apart with a punctuation mark that directly follows them.
namespace NativeInlineMathOverflow {

struct Text {
  std::vector<ReferenceContentNode> nodes;
  friend bool operator==(const Text&, const Text&) = default;
};

struct Equation {
  std::string latex;
  std::optional<std::string> href;  // its own or an enclosing node's link
  std::string trailingPunctuation;  // one of ",.;:!?" or empty
  friend bool operator==(const Equation&, const Equation&) = default;
};

using Segment = std::variant<Text, Equation>;

// measureWidth gives the typeset width of a LaTeX text.
std::vector<Segment> segments(const std::vector<ReferenceContentNode>& nodes, double maxWidth,
                              const std::function<double(const std::string&)>& measureWidth);

} // namespace NativeInlineMathOverflow
} // namespace zelvora
