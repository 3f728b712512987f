#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// The HTML of problem statements and solutions, read into a small element tree and mapped to
// content blocks. Knows no implied end tags, raw-text elements or document structure, and six
// named character references; never fails.
namespace ProblemHTMLParser {

struct Element {
  std::string tag; // "#root", "#text", or the element name in lower case
  std::map<std::string, std::string> attributes;
  std::string text; // the decoded characters of a "#text" run
  std::vector<Element> children;

  friend bool operator==(const Element&, const Element&) = default;
};

// At most this many elements, the root included, are open at once; a start tag beyond that
// depth is added where it stands but not left open, so hostile nesting cannot grow the tree
// without bound.
inline constexpr std::size_t maximumOpenElements = 256;

// The "#root" element of the fragment's tree.
Element parseDocument(std::string_view html);

// The attributes in the text of a start tag after its name: names lower-cased, values decoded.
std::map<std::string, std::string> parseAttributes(std::string_view text);

// The text with &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references replaced; anything
// malformed, unknown or out of range stays as written.
std::string decodeEntities(std::string_view text);

// The content blocks of an HTML fragment.
std::vector<ReferenceContentNode> parse(std::string_view html);

std::vector<ReferenceContentNode> blocks(const std::vector<Element>& elements);
std::vector<ReferenceContentNode> inlines(const std::vector<Element>& elements, bool preserveText);

// A "br" is a newline, a text run its text, any other element its children's texts joined.
std::string textContent(const Element& element);

} // namespace ProblemHTMLParser
} // namespace zelvora
