/*
 * Judges keystrokes and pastes by scanning the formula as UTF-16, the unit the editor's offsets
 * count. branches lists the brace groups of powers, roots, fractions and binomials in one pass,
 * and the checks on depth, on a power's base and on the caret all read that list. Typed text is
 * judged by the exponents around the caret and, over a parameter list, by its characters. A paste
 * goes through passesStructureCheck first and through the tighter parameter rules after it. The
 * formula itself is never changed; the answer is only yes or no.
 */
#include "ExactValues/ChainMathInputPolicy.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "ExactValues/AsciiDigit.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/Utf8.hpp"

namespace {

using Units = std::u16string;
using UnitView = std::u16string_view;

constexpr std::u16string_view formulaBlocklist = u"_[],;:|'\"=<>\u2208\u2282\u2192\u21D2\u2264\u2265\u2260\u2248\n\r";

// The formula blocklist and the backslash and both braces, which only a paste may bring in.
bool inKeystrokeBlocklist(char16_t c) {
  return c == u'\\' || c == u'{' || c == u'}' || formulaBlocklist.find(c) != UnitView::npos;
}

const std::unordered_set<Units>& allowedCommands() {
  static const std::unordered_set<Units> commands = {u"alpha", u"beta",  u"binom", u"cdot",  u"delta",
                                                     u"frac",  u"gamma", u"left",  u"phi",   u"pi",
                                                     u"rho",   u"right", u"sqrt",  u"theta", u"varepsilon"};
  return commands;
}

// ASCII letters only, so an accented or Greek letter ends a command name.
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// A surrogate is never whitespace.
bool isWhitespaceUnit(char16_t c) { return (c < 0xD800 || c > 0xDFFF) && isTextWhitespace(c); }
bool isLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

// Empty text counts as whitespace too, and the base checks rely on that: nothing before a power
// means no base.
bool allWhitespace(UnitView text) { return std::all_of(text.begin(), text.end(), isWhitespaceUnit); }

std::size_t skipWhitespace(UnitView text, std::size_t i) {
  while (i < text.size() && isWhitespaceUnit(text[i])) ++i;
  return i;
}

std::size_t skipLetters(UnitView text, std::size_t i) {
  while (i < text.size() && isLetter(text[i])) ++i;
  return i;
}

// The offset of the brace closing the one at `open`. A command name after a backslash is skipped,
// but an escaped brace still counts.
std::optional<std::size_t> matchingBrace(UnitView text, std::size_t open) {
  // text[open] must be the opening brace. With an ordinary character there, depth would still be 0
  // after the first step and open itself would be returned.
  int depth = 0;
  for (std::size_t i = open; i < text.size();) {
    if (text[i] == u'\\') {
      i = skipLetters(text, i + 1);
      continue;
    }
    if (text[i] == u'{') ++depth;
    else if (text[i] == u'}') --depth;
    if (depth == 0) return i;
    ++i;
  }
  return std::nullopt;
}

std::size_t groupsOf(UnitView command) {
  if (command == u"sqrt") return 1;
  if (command == u"frac" || command == u"binom") return 2;
  return 0;
}

std::size_t clamped(std::size_t offset, UnitView text) { return std::min(offset, text.size()); }

}  // namespace

const ChainMathInputPolicy& ChainMathInputPolicy::standard() {
  // Each command here is also in allowedCommands. A new shortcut needs an entry there too, or a
  // formula holding its command could not be pasted.
  static const ChainMathInputPolicy policy{{
      {"alpha", "\\alpha"},
      {"beta", "\\beta"},
      {"gamma", "\\gamma"},
      {"delta", "\\delta"},
      {"epsilon", "\\varepsilon"},
      {"theta", "\\theta"},
      {"pi", "\\pi"},
      {"rho", "\\rho"},
      {"phi", "\\phi"},
      {"sqrt", "\\sqrt"},
      {"binom", "\\binom"},
  }};
  return policy;
}

std::vector<ChainMathInputPolicy::Branch> ChainMathInputPolicy::branches(UnitView text) {
  std::vector<Branch> found;
  int owner = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u'^') {
      const std::size_t brace = skipWhitespace(text, i + 1);
      // A power without braces, as in x^2, forms no group and adds no depth. In x^{2} the group
      // has start 3, end 4, ownerStart 1 and ownerEnd 5.
      if (brace < text.size() && text[brace] == u'{') {
        if (const auto close = matchingBrace(text, brace)) found.push_back({brace + 1, *close, i, *close + 1, owner++, true});
      }
      // Only the "^" is stepped over, so constructs inside its braces are found by the same loop.
      ++i;
    } else if (text[i] == u'\\' && i + 1 < text.size() && isLetter(text[i + 1])) {
      const std::size_t nameEnd = skipLetters(text, i + 1);
      const std::size_t needed = groupsOf(text.substr(i + 1, nameEnd - i - 1));
      if (needed > 0) {
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        std::size_t k = skipWhitespace(text, nameEnd);
        // Groups may be parted by whitespace alone. \frac{1} with no second group is not listed,
        // nor is \sqrt[3]{x}, where a bracket follows the name.
        while (groups.size() < needed && k < text.size() && text[k] == u'{') {
          const auto close = matchingBrace(text, k);
          if (!close) break;
          groups.emplace_back(k, *close);
          k = skipWhitespace(text, *close + 1);
        }
        if (groups.size() == needed) {
          for (const auto& [open, close] : groups) found.push_back({open + 1, close, i, groups.back().second + 1, owner, false});
          ++owner;
        }
      }
      // The scan goes on right after the name, so the contents of the groups are searched as well.
      i = nameEnd;
    } else {
      ++i;
    }
  }
  return found;
}

namespace {

// Branch is private to the class, and the template lets this free function read it without naming
// it.
template <class Branches>
int depthOf(const Branches& all, std::size_t start, std::size_t end) {
  // Both ends are inclusive and a group contains itself, so an outermost exponent has depth 1. An
  // equal start and end ask about a single caret position.
  int depth = 0;
  for (const auto& g : all)
    if (g.exponent && g.start <= start && end <= g.end) ++depth;
  return depth;
}

}  // namespace

int ChainMathInputPolicy::maximumExponentDepth(std::string_view latex) {
  const auto all = branches(Utf8::toUTF16(latex));
  // In x^{y^{2}} the inner group lies within itself and the outer one, so the result is 2.
  int deepest = 0;
  for (const Branch& x : all)
    if (x.exponent) deepest = std::max(deepest, depthOf(all, x.start, x.end));
  return deepest;
}

int ChainMathInputPolicy::exponentDepth(std::string_view latex, std::size_t offset) {
  const Units text = Utf8::toUTF16(latex);
  return depthOf(branches(text), clamped(offset, text), clamped(offset, text));
}

bool ChainMathInputPolicy::passesStructureCheck(Units text) {
  // Each pass turns the escaped ampersands into "@" and checks the result again from the start,
  // since the offsets in the branch list no longer fit. Every replacement shortens the text, so
  // the loop ends.
  while (true) {
    if (text.empty()) return false;
    const auto all = branches(text);
    for (const Branch& x : all) {
      if (!x.exponent) continue;
      // Two levels pass, as in x^{y^{2}}; a third, as in x^{y^{z^{2}}}, is refused.
      if (depthOf(all, x.start, x.end) >= 3) return false;
    }
    // A power inside an exponent needs a base before it within the nearest enclosing exponent.
    for (const Branch& x : all) {
      if (!x.exponent) continue;
      const Branch* nearest = nullptr;
      for (const Branch& y : all) {
        if (!y.exponent || y.owner == x.owner || y.start > x.ownerStart || x.ownerEnd > y.end) continue;
        // Enclosing groups are nested in one another, so the shortest is the nearest.
        if (!nearest || y.end - y.start < nearest->end - nearest->start) nearest = &y;
      }
      // x^{^{2}} is refused because nothing stands between the outer brace and the inner power.
      if (nearest && allWhitespace(UnitView(text).substr(nearest->start, x.ownerStart - nearest->start))) return false;
    }
    const std::size_t escaped = text.find(u"\\&amp;");
    if (escaped == Units::npos) break;
    Units replaced;
    std::size_t from = 0;
    for (std::size_t at = escaped; at != Units::npos; at = text.find(u"\\&amp;", from)) {
      replaced.append(text, from, at - from);
      replaced.push_back(u'@');
      from = at + 6;
    }
    replaced.append(text, from);
    text = std::move(replaced);
  }
  // This must follow the replacement, because the escaped ampersand contains a semicolon, which is
  // blocked.
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return formulaBlocklist.find(c) != UnitView::npos; })) return false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u'\\' || i + 1 == text.size()) {
      ++i;
      continue;
    }
    const std::size_t nameEnd = skipLetters(text, i + 1);
    if (nameEnd > i + 1) {
      if (!allowedCommands().contains(text.substr(i + 1, nameEnd - i - 1))) return false;
      i = nameEnd;
    } else if (const char16_t next = text[i + 1]; next == u'$' || next == u'%' || next == u'&') {
      i += 2;
    } else if (isLineBreak(next)) {
      i += 1;
    } else {
      return false;
    }
  }
  return true;
}

bool ChainMathInputPolicy::handleTypedText(std::string_view typedText, std::string_view latex, std::size_t caret,
                                           std::size_t selectionEnd, const ParameterNames& parameterNames) const {
  const Units typed = Utf8::toUTF16(typedText);
  const Units text = Utf8::toUTF16(latex);
  const std::size_t a = clamped(caret, text);
  const std::size_t e = clamped(selectionEnd, text);
  if (typed.size() == 1 && inKeystrokeBlocklist(typed[0])) return false;

  const auto all = branches(text);
  std::vector<Branch> aroundCaret;
  for (const Branch& g : all)
    if (g.exponent && g.start <= a && a <= g.end) aroundCaret.push_back(g);
  const bool power = typed == u"^";
  if (power) {
    // With two exponents already around the caret, another power would make the third level that
    // passesStructureCheck refuses.
    if (aroundCaret.size() >= 2) return false;
    if (aroundCaret.size() == 1) {
      const Branch& g = aroundCaret.front();
      // Selected text can serve as the base, up to the end of the group. In x^{ab} with the caret
      // at 3, a power is refused when nothing is selected but allowed when "ab" is.
      const std::size_t x = a == e ? a : std::min(g.end, e);
      // The power would have no base.
      if (x <= g.start || allWhitespace(UnitView(text).substr(g.start, x - g.start))) return false;
    }
  }
  if (!parameterNames) return true;

  if (std::any_of(typed.begin(), typed.end(), isLetter)) {
    // The whole typed text must begin some name, with case respected. If the only name is "ab",
    // then "a" and "ab" pass and "b" does not.
    return std::any_of(parameterNames->begin(), parameterNames->end(),
                       [&](const std::string& name) { return Utf8::toUTF16(name).starts_with(typed); });
  }
  // Over parameters a power may not stand inside another exponent, the same limit that
  // normalizedPaste sets.
  if (power) return aroundCaret.empty();
  if (typed == u"0") {
    // The selection is taken out first, so the digits around the caret are those the new zero
    // would join.
    Units rest = text.substr(0, a);
    rest.append(text, std::max(a, e));
    auto numberPart = [](char16_t c) { return isAsciiDigit(c) || c == u'.'; };
    // The run of digits and points touching the caret is measured both ways. After "0" another
    // zero is refused; after "10" or "0." it is allowed, since the run holds something besides
    // zeros.
    std::size_t from = a;
    while (from > 0 && from <= rest.size() && numberPart(rest[from - 1])) --from;
    std::size_t to = a;
    while (to < rest.size() && numberPart(rest[to])) ++to;
    // A number would gain a second leading zero.
    if (to > from && std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(from), rest.begin() + static_cast<std::ptrdiff_t>(to),
                                 [](char16_t c) { return c == u'0'; }))
      return false;
  }
  // "^" is absent because the power case has already returned above.
  static constexpr std::u16string_view arithmetic = u"0123456789.+-*/()";
  return typed.size() == 1 && arithmetic.find(typed[0]) != UnitView::npos;
}

bool ChainMathInputPolicy::normalizedPaste(std::string_view latex, const ParameterNames& parameterNames) const {
  const Units text = Utf8::toUTF16(latex);
  if (!passesStructureCheck(text)) return false;
  if (!parameterNames) return true;
  // Two levels pass the structure check, but over parameters only one is allowed.
  if (maximumExponentDepth(latex) >= 2) return false;

  // Drop \frac, \cdot, \times, \left and \right where no letter, digit or underscore follows.
  static constexpr std::array<std::u16string_view, 5> stripped = {u"frac", u"cdot", u"times", u"left", u"right"};
  Units rest;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u'\\') {
      const UnitView after = UnitView(text).substr(i + 1);
      const auto name = std::find_if(stripped.begin(), stripped.end(), [&](UnitView n) {
        if (!after.starts_with(n)) return false;
        if (after.size() == n.size()) return true;
        const char16_t next = after[n.size()];
        // Without this boundary test a longer name that starts with one of these, such as
        // \leftarrow, would lose its first part.
        return !(isLetter(next) || isAsciiDigit(next) || next == u'_');
      });
      if (name != stripped.end()) {
        // Only the backslash and the name are dropped, so \frac{a}{b} leaves {a}{b} for the checks
        // below.
        i += 1 + name->size();
        continue;
      }
    }
    rest.push_back(text[i++]);
  }
  // A command still standing here, such as \sqrt or \pi, is refused over parameters.
  for (std::size_t i = 0; i + 1 < rest.size(); ++i)
    if (rest[i] == u'\\' && isLetter(rest[i + 1])) return false;

  std::unordered_set<char16_t> letters;
  for (const std::string& name : *parameterNames) {
    const Units units = Utf8::toUTF16(name);
    // Only one-letter names admit a letter. A name such as "ab" adds neither "a" nor "b".
    if (units.size() == 1 && isLetter(units[0])) letters.insert(units[0]);
  }
  static constexpr std::u16string_view operators = u".+-*/^(){}";
  // The backslash is not among the operators, so an escaped "$" or "%" that passed the structure
  // check is refused here.
  return std::all_of(rest.begin(), rest.end(), [&](char16_t c) {
    if (isLetter(c)) return letters.contains(c);
    return isAsciiDigit(c) || isWhitespaceUnit(c) || operators.find(c) != UnitView::npos;
  });
}
