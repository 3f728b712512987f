/*
 * Cuts the HTML of a solution into trimmed, non-empty steps. If the text has reveal marker lines,
 * those alone decide the cuts. Otherwise a single pass over graphemes tracks math, tags and
 * nesting depth, and starts a new step at a line break or an opening block tag that lies outside
 * any element. Markup stays in the steps, so they can be parsed as HTML afterwards.
 */
#include "Learning/ProblemSolutionSteps.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/GraphemeText.hpp"
#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ProblemSolutionSteps {

namespace {

// Looks at the first scalar of a non-empty grapheme. CR LF forms one grapheme that starts with CR,
// so it counts as a single break.
bool isNewline(std::string_view character) {
  const char32_t scalar = Utf8::decode(character, 0).value;
  return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

// The match includes the "<", which is cut off before trimming, so "< Div" gives "div". A closing
// tag does not match and gives an empty name.
std::string tagName(std::string_view tag) {
  static const TextPattern name("(?i)^<\\s*([a-z0-9-]+)");
  const auto match = name.firstMatch(tag);
  if (!match) return {};
  const std::string_view whole = tag.substr(match->whole().begin + 1, match->whole().end - match->whole().begin - 1);
  return UnicodeText::lowercased(trimmedText(whole));
}

bool isSelfClosing(std::string_view tag) {
  static const TextPattern selfClosing("/\\s*>$");
  return selfClosing.isFound(tag);
}

bool isBlockStart(std::string_view name) {
  static constexpr std::array<std::string_view, 28> names{
      "article", "aside", "blockquote", "div", "dl", "dt", "dd", "figure", "figcaption", "h1", "h2", "h3", "h4", "h5",
      "h6", "li", "ol", "p", "pre", "section", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "ul"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

// These elements have no end tag. Counting a br as opened would leave the depth raised, and later
// line breaks would no longer split.
bool isVoid(std::string_view name) {
  static constexpr std::array<std::string_view, 14> names{"area", "base", "br", "col", "embed", "hr", "img",
                                                          "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The marker takes its neighbouring line breaks with it, and blank pieces are dropped: a marker
// line between "A" and "B" gives two steps, while one at the very start adds none.
std::vector<std::string> splitAtMarkers(std::string_view text) {
  static const TextPattern marker("(?:^|\\r?\\n)--- reveal ---(?:\\r?\\n|$)");
  std::vector<std::string> steps;
  std::size_t copied = 0;
  const auto keep = [&](std::string_view piece) {
    if (const std::string_view step = trimmedText(piece); !step.empty()) steps.emplace_back(step);
  };
  for (const TextPattern::Match& match : marker.allMatches(text)) {
    keep(text.substr(copied, match.whole().begin - copied));
    copied = match.whole().end;
  }
  keep(text.substr(copied));
  return steps;
}

// The top-level pass: line breaks outside tags and math, and block-start tags, begin new steps.
class TopLevelPass {
public:
  explicit TopLevelPass(std::string_view html) : text_(std::string(html)) {}

  std::vector<std::string> run() {
    struct Delimiter {
      std::string_view opener;
      std::string_view closer;
    };
    // The first match wins, so "$$" has to stand before "$"; otherwise display math would be read
    // as an empty "$" pair.
    static constexpr std::array<Delimiter, 4> delimiters{{{"$$", "$$"}, {"\\[", "\\]"}, {"\\(", "\\)"}, {"$", "$"}}};
    std::size_t i = 0;
    while (i < text_.size()) {
      const std::string_view character = text_.at(i);
      // Inside math everything up to the unescaped closer is copied untouched, so the "<" in "$a <
      // b$" opens no tag and a line break there does not split.
      if (!closer_.empty()) {
        if (text_.spells(i, closer_) && !text_.isEscaped(i)) {
          current_ += closer_;
          // Byte length equals grapheme count here because the delimiters are ASCII. It must be
          // added before closer_ is cleared.
          i += closer_.size();
          closer_ = {};
        } else {
          current_ += character;
          ++i;
        }
        continue;
      }
      if (!text_.isEscaped(i)) {
        const auto opened = std::find_if(delimiters.begin(), delimiters.end(),
                                         [&](const Delimiter& d) { return text_.spells(i, d.opener); });
        if (opened != delimiters.end()) {
          current_ += opened->opener;
          i += opened->opener.size();
          closer_ = opened->closer;
          continue;
        }
      }
      if (insideTag_) {
        tag_ += character;
        current_ += character;
        if (character == ">") {
          updateDepth();
          insideTag_ = false;
        }
      } else if (character == "<") {
        // The tag has not been read yet, so its name is found by looking ahead to the next ">".
        // For loose text followed by a p element, the text is finished as a step first and the p
        // tag then opens the next one. An inline tag such as b stays in the current step.
        if (depth_ == 0 && !trimmedText(current_).empty()) {
          const std::size_t close = nextClose_.first(i, text_.size(), [&](std::size_t at) { return text_.is(at, ">"); });
          if (close < text_.size()) {
            const std::string_view tag = trimmedText(text_.slice(i, close + 1));
            if (!tag.starts_with("</") && !isSelfClosing(tag) && isBlockStart(tagName(tag))) finish();
          }
        }
        tag_ = "<";
        current_ += character;
        insideTag_ = true;
      } else if (isNewline(character)) {
        // Within an element the break is ordinary content: a paragraph spanning two lines stays
        // one step, and the break after its end tag closes that step.
        if (depth_ == 0)
          finish();
        else
          current_ += character;
      } else {
        current_ += character;
      }
      ++i;
    }
    finish();
    return std::move(steps_);
  }

private:
  // Blank content adds no step, so consecutive breaks are harmless, but the buffer is cleared
  // either way.
  void finish() {
    if (const std::string_view step = trimmedText(current_); !step.empty()) steps_.emplace_back(step);
    current_.clear();
  }

  // Runs once a tag is complete and counts levels without matching names.
  void updateDepth() {
    const std::string tag = UnicodeText::lowercased(trimmedText(tag_));
    tag_.clear();
    if (tag.starts_with("</")) {
      // The depth is unsigned, so a surplus end tag must not lower it below zero.
      if (depth_ > 0) --depth_;
    } else if (!isSelfClosing(tag) && !isVoid(tagName(tag))) {
      ++depth_;
    }
  }

  GraphemeText text_;
  std::vector<std::string> steps_;
  std::string current_;
  std::string tag_;
  std::size_t depth_ = 0;
  bool insideTag_ = false;
  // Closing delimiter of the math being read; empty outside math.
  std::string_view closer_;
  ForwardSearch nextClose_;
};

} // namespace

std::vector<std::string> split(std::string_view solutionHTML) {
  if (trimmedText(solutionHTML).empty()) return {};
  static const TextPattern markerLine("(?m)^--- reveal ---$");
  // The multi-line flag lets the marker be found on any line, not just at the start of the text.
  if (markerLine.isFound(solutionHTML)) return splitAtMarkers(solutionHTML);
  return TopLevelPass(solutionHTML).run();
}

} // namespace zelvora::ProblemSolutionSteps
