#pragma once

#include <string_view>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"
#include "Learning/ReferenceSavedChainDirective.hpp"

namespace zelvora {

// Saved chains written into reference text as ‘[[chain:Name;probabilities=fraction width=480]]’:
// the directive grammar, and the rewriting that gives each directive in a section's paragraphs a
// "chainEmbed" block of its own.
namespace ReferenceChainEmbedMarkup {

// Never fails; a directive that does not validate carries its message in `error`.
ReferenceSavedChainDirective parseDirective(std::string_view body);

// The section's blocks with every directive of a top-level paragraph moved out into a
// "chainEmbed" node; directives anywhere else stay text.
std::vector<ReferenceContentNode> expand(const std::vector<ReferenceContentNode>& nodes);

// True when some paragraph, at any depth, holds a directive.
bool containsChainEmbed(const std::vector<ReferenceContentNode>& nodes);

} // namespace ReferenceChainEmbedMarkup
} // namespace zelvora
