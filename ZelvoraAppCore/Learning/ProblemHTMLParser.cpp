/*
 * Reads HTML in one forward pass over graphemes and builds an element tree with a stack of open
 * elements. Plain characters collect in a buffer that becomes a text child of the innermost open
 * element as soon as markup follows. A start tag adds a child and may push it on the stack; an end
 * tag pops back to its match. Attribute values and text runs share one decoder for character
 * references, and input that does not form a tag is kept as text.
 */
#include "Learning/ProblemHTMLParser.hpp"

#include <QChar>

#include <algorithm>
#include <array>
#include <charconv>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/GraphemeText.hpp"
#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ProblemHTMLParser {

namespace {

// An empty character gives U+0000, which is neither white space nor a letter, so callers need no
// separate check.
char32_t firstScalar(std::string_view character) {
  return character.empty() ? U'\0' : Utf8::decode(character, 0).value;
}

bool isSpace(std::string_view character) { return isWhitespaceOrNewline(firstScalar(character)); }

bool isLetter(std::string_view character) {
  return !character.empty() && QChar::isLetter(static_cast<char32_t>(firstScalar(character)));
}

bool isNeverLeftOpen(std::string_view name) {
  static constexpr std::array<std::string_view, 7> names{"br", "img", "hr", "input", "meta", "link", "wbr"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

class TreeBuilder {
public:
  explicit TreeBuilder(std::string_view html) : text_(std::string(html)) { root_.tag = "#root"; }

  // Good for one call per builder, since the root is moved out at the end.
  Element run() {
    open_.push_back(&root_);
    std::size_t i = 0;
    const std::size_t end = text_.size();
    while (i < end) {
      if (!text_.is(i, "<")) {
        buffer_ += text_.at(i);
        ++i;
        continue;
      }
      if (text_.spells(i, "<!--")) {
        flush();
        std::size_t close = i + 4;
        while (close < end && !text_.spells(close, "-->")) ++close;
        // A comment without an end swallows the rest of the input; the text before it has already
        // been flushed.
        if (close >= end) return std::move(root_);
        i = close + 3;
        continue;
      }
      const std::optional<std::size_t> tagEnd = closingBracket(i);
      if (!tagEnd) {
        // Without a closing bracket no further tag can be completed from here, so the remainder
        // becomes text, this "<" included.
        buffer_ += text_.slice(i, end);
        flush();
        return std::move(root_);
      }
      std::size_t first = i + 1;
      while (first < *tagEnd && isSpace(text_.at(first))) ++first;
      // A tag needs a letter or "/" as its first non-space character. In "x <= 3 and y > 2" the
      // "=" fails the test, so just the "<" is taken as text and scanning resumes right behind it.
      if (first == *tagEnd || !(text_.is(first, "/") || isLetter(text_.at(first)))) {
        buffer_ += "<";
        ++i;
        continue;
      }
      const GraphemeText inner{std::string(trimmedText(text_.slice(first, *tagEnd)))};
      // Must run before the tag changes the stack, or the buffered text would land in the wrong
      // element.
      flush();
      if (inner.is(0, "/"))
        endTag(inner);
      else
        startTag(inner);
      i = *tagEnd + 1;
    }
    flush();
    return std::move(root_);
  }

private:
  void flush() {
    if (buffer_.empty()) return;
    Element run;
    run.tag = "#text";
    // Decoding waits until the run is complete, so a reference is seen whole, and a decoded "<"
    // cannot start a tag.
    run.text = decodeEntities(buffer_);
    open_.back()->children.push_back(std::move(run));
    buffer_.clear();
  }

  // The ">" ending the tag opened at `open`, quoted stretches skipped. A scan that met no quote
  // answers every later start before its ">" too, which keeps runs of stray "<" linear.
  std::optional<std::size_t> closingBracket(std::size_t open) {
    // After a quote-free scan from 3 that ended at 9, a start at 5 gets 9 at once.
    if (quoteFreeEnd_ && open > quoteFreeStart_ && open < *quoteFreeEnd_) return quoteFreeEnd_;
    std::string_view quote;
    bool sawQuote = false;
    for (std::size_t at = open + 1; at < text_.size(); ++at) {
      const std::string_view character = text_.at(at);
      if (!quote.empty()) {
        // Inside quotes, ">" and the other kind of quote are ordinary characters.
        if (character == quote) quote = {};
      } else if (character == "\"" || character == "'") {
        quote = character;
        sawQuote = true;
      } else if (character == ">") {
        if (!sawQuote) {
          quoteFreeStart_ = open;
          quoteFreeEnd_ = at;
        }
        return at;
      }
    }
    return std::nullopt;
  }

  void endTag(const GraphemeText& inner) {
    std::size_t from = 1;
    while (from < inner.size() && isSpace(inner.at(from))) ++from;
    std::size_t to = from;
    while (to < inner.size() && !isSpace(inner.at(to))) ++to;
    const std::string name = UnicodeText::lowercased(inner.slice(from, to));
    // Searches from the innermost element outwards and stops before the root at index 0. With
    // root, p and b open, an end tag for p resizes the stack to 1 and so closes b too; a name that
    // is not open is ignored.
    for (std::size_t depth = open_.size(); depth-- > 1;) {
      if (open_[depth]->tag == name) {
        open_.resize(depth);
        return;
      }
    }
  }

  // Expects non-empty text that begins with a letter, as run ensures; the look at the last
  // character depends on it.
  void startTag(const GraphemeText& inner) {
    std::size_t nameEnd = 0;
    while (nameEnd < inner.size() && !isSpace(inner.at(nameEnd)) && !inner.is(nameEnd, "/")) ++nameEnd;
    Element element;
    element.tag = UnicodeText::lowercased(inner.slice(0, nameEnd));
    element.attributes = parseAttributes(inner.slice(nameEnd, inner.size()));
    const bool leftOpen = !inner.is(inner.size() - 1, "/") && !isNeverLeftOpen(element.tag) &&
                          open_.size() < maximumOpenElements;
    Element& parent = *open_.back();
    parent.children.push_back(std::move(element));
    // The pointer is taken after the push, because growing the vector may move the siblings. When
    // the element is not left open, what follows becomes its sibling.
    if (leftOpen) open_.push_back(&parent.children.back());
  }

  GraphemeText text_;
  Element root_;
  // Pointers stay valid: only the top element's children grow, and none of them is open.
  std::vector<Element*> open_;
  // Raw characters of the current text run, references still undecoded.
  std::string buffer_;
  std::size_t quoteFreeStart_ = 0;
  std::optional<std::size_t> quoteFreeEnd_;
};

} // namespace

Element parseDocument(std::string_view html) { return TreeBuilder(html).run(); }

// From href = "a&amp;b" disabled it makes href "a&b" and disabled "". When a name occurs twice,
// the last value wins.
std::map<std::string, std::string> parseAttributes(std::string_view source) {
  const GraphemeText text{std::string(source)};
  const std::size_t end = text.size();
  std::map<std::string, std::string> attributes;
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < end && isSpace(text.at(i))) ++i;
  };
  while (true) {
    while (i < end && (isSpace(text.at(i)) || text.is(i, "/"))) ++i;
    if (i >= end) break;
    // Skipping a stray "=" guarantees that the name read below has at least one character, so the
    // loop moves forward.
    if (text.is(i, "=")) {
      ++i;
      continue;
    }
    const std::size_t nameStart = i;
    while (i < end && !isSpace(text.at(i)) && !text.is(i, "=") && !text.is(i, "/")) ++i;
    std::string name = UnicodeText::lowercased(text.slice(nameStart, i));
    skipSpace();
    if (!text.is(i, "=")) {
      attributes[std::move(name)] = "";
      continue;
    }
    ++i;
    skipSpace();
    if (i >= end) {
      attributes[std::move(name)] = "";
      break;
    }
    std::string_view quote;
    if (text.is(i, "\"") || text.is(i, "'")) {
      quote = text.at(i);
      ++i;
    }
    const std::size_t valueStart = i;
    while (i < end && (quote.empty() ? !isSpace(text.at(i)) : text.at(i) != quote)) ++i;
    attributes[std::move(name)] = decodeEntities(text.slice(valueStart, i));
    if (!quote.empty() && i < end) ++i;
  }
  return attributes;
}

// Works in one pass, so a replaced "&" is not read again: "&amp;lt;" becomes "&lt;".
std::string decodeEntities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  static const TextPattern reference("&(#(?:[xX][0-9a-fA-F]+|[0-9]+)|[A-Za-z]+);");
  std::string out;
  std::size_t copied = 0;
  for (const TextPattern::Match& match : reference.allMatches(text)) {
    const std::string_view name = *match.group(text, 1);
    std::optional<char32_t> character;
    if (name.starts_with('#')) {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      const auto converted = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      // Overflow is reported by from_chars. Surrogates are excluded because UTF-8 cannot encode
      // them. For "&#x41;" the digits "41" are read as hexadecimal and give 65, "A".
      if (converted.ec == std::errc() && converted.ptr == digits.data() + digits.size() && value <= 0x10FFFF &&
          !(value >= 0xD800 && value <= 0xDFFF))
        character = static_cast<char32_t>(value);
    } else {
      static const std::map<std::string_view, char32_t> named{
          {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}};
      if (const auto found = named.find(name); found != named.end()) character = found->second;
    }
    // Leaving copied where it is makes the unresolved reference part of the next stretch copied
    // verbatim.
    if (!character) continue;
    out.append(text.substr(copied, match.whole().begin - copied));
    Utf8::append(out, *character);
    copied = match.whole().end;
  }
  out.append(text.substr(copied));
  return out;
}

} // namespace zelvora::ProblemHTMLParser
