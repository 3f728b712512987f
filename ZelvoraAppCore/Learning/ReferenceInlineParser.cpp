/*
 * Turns inline source into content nodes with a scanner that tries its rules in a fixed order at
 * the current character. Plain characters and accepted math gather in a buffer, math with its
 * delimiters still on; flush then splits that buffer into text and math nodes. Other constructs
 * become nodes at once, after a flush that keeps them in source order. Links, markers and emphasis
 * run the scanner again on their inside, over the same character text with narrower bounds.
 */
#include "Learning/ReferenceInlineParser.hpp"

#include <array>

#include "Learning/GraphemeText.hpp"
#include "Text/TextPattern.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ReferenceInlineParser {

namespace {

using Node = ReferenceContentNode;

constexpr std::string_view termLinkToken = "\\termlink{";

bool containsTermLink(std::string_view text) { return text.find(termLinkToken) != std::string_view::npos; }

// Scans left to right; an opener without a closer counts as one ordinary character and the scan
// moves on by one. In "$$x$" the "$$" finds no partner, so the first dollar becomes text and "$x$"
// then gives the math node "x".
std::vector<Node> mathSegmentsOf(const GraphemeText& text) {
  struct Delimiter {
    std::string_view opener;
    std::string_view closer;
    bool display;
  };
  // The order decides: "$$" must be tried before "$", or display math would open as inline math.
  // The index also picks the matching entry in searches.
  static constexpr std::array<Delimiter, 4> delimiters{{
      {"\\[", "\\]", true}, {"\\(", "\\)", false}, {"$$", "$$", true}, {"$", "$", false}}};
  std::array<ForwardSearch, 4> searches;
  std::vector<Node> nodes;
  std::string buffer;
  const std::size_t end = text.size();
  std::size_t i = 0;
  while (i < end) {
    // An escaped character can't open math; its backslash was copied on the step before and stays
    // in the text.
    if (text.isEscaped(i)) {
      buffer.append(text.at(i));
      ++i;
      continue;
    }
    std::size_t which = 0;
    while (which < delimiters.size() && !text.spells(i, delimiters[which].opener)) ++which;
    if (which == delimiters.size()) {
      buffer.append(text.at(i));
      ++i;
      continue;
    }
    const Delimiter& delimiter = delimiters[which];
    const std::size_t k = delimiter.opener.size();
    const std::size_t j = i + k > end ? end : searches[which].first(i + k, end, [&](std::size_t at) {
      return text.spells(at, delimiter.closer) && !text.isEscaped(at);
    });
    if (j >= end) {
      buffer.append(text.at(i));
      ++i;
      continue;
    }
    if (!buffer.empty()) nodes.push_back(Node::textNode(std::move(buffer)));
    buffer.clear();
    nodes.push_back(Node::mathNode(std::string(text.slice(i + k, j)), delimiter.display));
    i = j + delimiter.closer.size();
  }
  if (!buffer.empty()) nodes.push_back(Node::textNode(std::move(buffer)));
  return nodes;
}

// One line (or a run inside one) of the line parser; positions are characters of the line.
class LineParser {
public:
  // Keeps a reference to the line, so the text must outlive the parser; begin and end are
  // positions in the whole line, also for a nested run.
  LineParser(const GraphemeText& line, std::size_t begin, std::size_t end, bool plain, int depth)
      : line_(line), begin_(begin), end_(end), plain_(plain), depth_(depth) {}

  std::vector<Node> run() {
    std::size_t i = begin_;
    while (i < end_) {
      const std::optional<std::size_t> next = step(i);
      if (!next) break;
      i = *next;
    }
    flush();
    return std::move(output_);
  }

private:
  // Each kind has its own search object and is used with one condition only; searchKinds stays
  // last because it sizes the array.
  enum SearchKind { backtick, closeParenMath, closeBracketMath, dollar, doubleDollar, closeBracket, closeParen,
                    tripleStar, doubleStar, doublePlus, emphasisCloser, searchKinds };

  bool inside(std::size_t index) const { return index < end_; }
  bool spells(std::size_t index, std::string_view token) const { return line_.spells(index, token, end_); }
  std::string_view slice(std::size_t from, std::size_t to) const { return line_.slice(from, to); }

  // The first position at or after `from` where the token starts, or end_.
  std::size_t find(SearchKind kind, std::string_view token, std::size_t from) {
    return searches_[kind].first(from, end_, [&](std::size_t at) { return spells(at, token); });
  }

  void flush() {
    if (buffer_.empty()) return;
    for (Node& node : mathSegments(buffer_)) output_.push_back(std::move(node));
    buffer_.clear();
  }

  void emitNode(Node node) {
    flush();
    output_.push_back(std::move(node));
  }

  void emitLiteral(std::size_t from, std::size_t to) { emitNode(Node::literalNode(std::string(slice(from, to)))); }

  // Each nested run adds one to the depth; at the limit the inside is split into text and math
  // only, which bounds the recursion.
  std::vector<Node> inner(std::size_t from, std::size_t to, bool plain) const {
    if (depth_ >= maximumNesting) return mathSegments(slice(from, to));
    return LineParser(line_, from, to, plain, depth_ + 1).run();
  }

  // Applies the first rule that holds at i; the next position, or nothing when the line ends here.
  std::optional<std::size_t> step(std::size_t i) {
    // Escaped dollar: the backslash goes, the dollar stays as text.
    if (spells(i, "\\$") && !line_.isEscaped(i)) {
      // Goes straight to the output, since in the buffer mathSegments could pair this dollar with
      // a later one. "\$5 and $x$" gives the texts "$" and "5 and ", then the math "x".
      flush();
      output_.push_back(Node::textNode("$"));
      return i + 2;
    }
    // Code span.
    if (spells(i, "`") && inside(i + 1) && !plain_) {
      const std::size_t c = find(backtick, "`", i + 1);
      if (c < end_) {
        std::vector<Node> children;
        if (c > i + 1) children.push_back(Node::textNode(std::string(slice(i + 1, c))));
        emitNode(Node::container("code", std::move(children)));
        return c + 1;
      }
    }
    if (spells(i, termLinkToken)) return termLink(i);
    if (spells(i, "\\term{")) {
      // The brace follows the five characters of \term. Without its partner the rest of the run
      // becomes one literal and the scan stops, whereas an unclosed \math{ below falls through to
      // the later rules.
      const auto c = line_.matchingBrace(i + 5, end_);
      if (!c) {
        emitLiteral(i, end_);
        return std::nullopt;
      }
      emitNode(Node::container("term", mathSegments(slice(i + 6, *c))));
      return *c + 1;
    }
    if (spells(i, "\\math{")) {
      if (const auto c = line_.matchingBrace(i + 5, end_)) {
        if (containsTermLink(slice(i, *c + 1))) {
          emitLiteral(i, *c + 1);
        } else {
          // Rewritten with bracket delimiters so that the next flush turns it into inline math:
          // "\math{x}" enters the buffer as "\(x\)".
          buffer_ += "\\(";
          buffer_ += replacingStars(slice(i + 6, *c));
          buffer_ += "\\)";
        }
        return *c + 1;
      }
    }
    // Bracketed inline math.
    if (spells(i, "\\(") && inside(i + 2)) {
      const std::size_t p = find(closeParenMath, "\\)", i + 2);
      if (p < end_) {
        const std::string_view whole = slice(i, p + 2);
        if (plain_ || containsTermLink(whole))
          emitLiteral(i, p + 2);
        else
          buffer_ += replacingStars(whole);
        return p + 2;
      }
    }
    // Dollar math.
    if (spells(i, "$") && !spells(i, "$$") && !line_.isEscaped(i) && inside(i + 1)) {
      // A dollar that starts "$$" can't close inline math. Unlike the bracketed form, this rule
      // reads math in plain mode too.
      const std::size_t p = searches_[dollar].first(i + 1, end_, [&](std::size_t at) {
        return spells(at, "$") && !line_.isEscaped(at) && !spells(at, "$$");
      });
      if (p < end_) {
        const std::string_view whole = slice(i, p + 1);
        if (containsTermLink(whole))
          emitLiteral(i, p + 1);
        else
          buffer_ += replacingStars(whole);
        return p + 1;
      }
    }
    // Display math, bracketed or between double dollars.
    for (const auto& [opener, closer, kind] : {std::tuple{"\\[", "\\]", closeBracketMath}, std::tuple{"$$", "$$", doubleDollar}}) {
      if (!spells(i, opener) || !inside(i + 2)) continue;
      const std::size_t p = find(kind, closer, i + 2);
      if (p >= end_) continue;
      const std::string_view whole = slice(i, p + 2);
      if (!plain_ && !containsTermLink(whole))
        buffer_ += whole;
      else
        emitLiteral(i, p + 2);
      return p + 2;
    }
    if (const auto next = link(i)) return *next;
    // Runs before the emphasis rule, which would otherwise take the first star of "**" for its own
    // opener.
    if (const auto next = markerRun(i)) return *next;
    // Emphasis.
    if (spells(i, "*") && inside(i + 1)) {
      // The closer must be a lone star, so double stars inside are passed over: "*a **b** c*" ends
      // at its last star. As a star right after the opener doesn't count, the emphasis is never
      // empty.
      const std::size_t h = searches_[emphasisCloser].first(i + 1, end_, [&](std::size_t at) {
        return spells(at, "*") && !line_.isEscaped(at) && !spells(at, "**") && !line_.is(at - 1, "*");
      });
      if (h < end_) {
        emitNode(Node::container("emphasis", inner(i + 1, h, plain_)));
        return h + 1;
      }
      buffer_ += "*";
      return i + 1;
    }
    buffer_ += line_.at(i);
    return i + 1;
  }

  // Reads a label and a slug in two adjoining brace groups: "\termlink{Mass}{mass-2}" gives a term
  // "Mass" with href "/reference/mass-2". A target that is no slug, or a missing second group,
  // leaves that source as a literal and the scan goes on; an unclosed brace makes the rest literal
  // and ends it.
  std::optional<std::size_t> termLink(std::size_t i) {
    const auto c1 = line_.matchingBrace(i + 9, end_);
    if (!c1) {
      emitLiteral(i, end_);
      return std::nullopt;
    }
    if (!spells(*c1 + 1, "{")) {
      emitLiteral(i, *c1 + 1);
      return *c1 + 1;
    }
    const auto c2 = line_.matchingBrace(*c1 + 1, end_);
    if (!c2) {
      emitLiteral(i, end_);
      return std::nullopt;
    }
    const std::string_view target = slice(*c1 + 2, *c2);
    if (isSlug(target)) {
      Node term = Node::container("term", mathSegments(slice(i + 10, *c1)));
      term.href = "/reference/" + std::string(target);
      emitNode(std::move(term));
    } else {
      emitLiteral(i, *c2 + 1);
    }
    return *c2 + 1;
  }

  // Label and target must both be non-empty, and the target ends at the first closing parenthesis.
  // Returning nothing leaves the bracket to the later rules.
  std::optional<std::size_t> link(std::size_t i) {
    if (!spells(i, "[") || !inside(i + 1)) return std::nullopt;
    const std::size_t b = find(closeBracket, "]", i + 1);
    if (b >= end_ || b <= i + 1 || !spells(b + 1, "(") || !inside(b + 2)) return std::nullopt;
    const std::size_t e = find(closeParen, ")", b + 2);
    if (e >= end_ || e <= b + 2) return std::nullopt;
    if (plain_) {
      emitLiteral(i, e + 1);
      return e + 1;
    }
    const std::string target(trimmedText(slice(b + 2, e)));
    const std::string lowered = [&] {
      std::string text = target;
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return text;
    }();
    if (lowered.starts_with("http://") || lowered.starts_with("https://") || target.starts_with("/")) {
      Node node = Node::container("link", inner(i + 1, b, false));
      node.href = target;
      emitNode(std::move(node));
    } else {
      // Any other target is dropped and only the label stays as ordinary text: "[a](b)" leaves
      // "a".
      buffer_ += slice(i + 1, b);
    }
    return e + 1;
  }

  std::optional<std::size_t> markerRun(std::size_t i) {
    struct Marker {
      std::string_view text;
      SearchKind search;
      bool wrapsEmphasis;
      std::string_view kind;
    };
    // The longest star marker comes first. An unclosed "***" falls back to "**", so "***x**"
    // becomes strong text "*x", while "***x***" becomes strong around emphasis.
    static constexpr std::array<Marker, 3> markers{{
        {"***", tripleStar, true, "strong"}, {"**", doubleStar, false, "strong"}, {"++", doublePlus, false, "underline"}}};
    for (const Marker& marker : markers) {
      const std::size_t length = marker.text.size();
      if (!spells(i, marker.text) || !inside(i + length)) continue;
      const std::size_t m = find(marker.search, marker.text, i + length);
      if (m >= end_) continue;
      if (plain_) {
        emitLiteral(i, m + length);
      } else {
        std::vector<Node> children = inner(i + length, m, false);
        if (marker.wrapsEmphasis) children = {Node::container("emphasis", std::move(children))};
        emitNode(Node::container(std::string(marker.kind), std::move(children)));
      }
      return m + length;
    }
    return std::nullopt;
  }

  const GraphemeText& line_;
  std::size_t begin_;
  std::size_t end_;
  bool plain_;
  int depth_;
  std::vector<Node> output_;
  std::string buffer_;
  std::array<ForwardSearch, searchKinds> searches_;
};

} // namespace

std::vector<ReferenceContentNode> parse(std::string_view text, bool plain) {
  std::vector<Node> nodes;
  bool first = true;
  for (const std::string& line : splitting(text, '\n')) {
    if (!first) nodes.push_back(Node::lineBreak());
    first = false;
    for (Node& node : parseLine(line, plain)) nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<ReferenceContentNode> parseLine(std::string_view line, bool plain) {
  const GraphemeText characters{std::string(line)};
  return LineParser(characters, 0, characters.size(), plain, 0).run();
}

std::vector<ReferenceContentNode> mathSegments(std::string_view text) {
  return mathSegmentsOf(GraphemeText{std::string(text)});
}

bool isSlug(std::string_view text) {
  if (Utf8::utf16Length(text) > 80) return false;
  // "mass-2" passes, while "Mass", "mass-" and "a--b" don't.
  static const TextPattern slug("^[a-z0-9]+(?:-[a-z0-9]+)*$");
  return slug.isFound(text);
}

} // namespace zelvora::ReferenceInlineParser
