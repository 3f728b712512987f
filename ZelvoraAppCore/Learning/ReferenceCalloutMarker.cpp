/*
 * Reads one trimmed line as a callout marker by trying three anchored, case-insensitive patterns.
 * The example and aside patterns hold their single optional attribute themselves, while the other
 * three names go on to a loop that takes attributes one at a time. A line that fits no pattern, or
 * breaks a rule on the way, gives nothing.
 */
#include "Learning/ReferenceCalloutMarker.hpp"

#include <map>

#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

std::string lowered(std::string_view text) { return UnicodeText::lowercased(text); }

// The match supplies the slash, the name and everything up to the bracket. That remainder must be
// used up completely, so ‘[shaded ]’ and ‘[contrasting]’ both give nothing.
std::optional<ReferenceCalloutMarker> attributedMarker(std::string_view line, const TextPattern::Match& match) {
  static const TextPattern attribute("(?i)^\\s+([a-z][a-z0-9-]*)=\"([^\"]*)\"");
  ReferenceCalloutMarker marker;
  marker.name = lowered(*match.group(line, 2));
  std::string_view rest = *match.group(line, 3);
  if (!match.group(line, 1)->empty()) {
    if (!rest.empty()) return std::nullopt;
    marker.isClosing = true;
    return marker;
  }
  const bool isContrast = marker.name == "contrast";
  std::map<std::string, std::string> values;
  while (!rest.empty()) {
    const auto found = attribute.firstMatch(rest);
    if (!found) return std::nullopt;
    std::string key = lowered(*found->group(rest, 1));
    const bool allowed = key == "title" || key == "label" || (isContrast && (key == "width" || key == "formula"));
    // Keys are lower-cased before this test, so ‘title="a" TITLE="b"’ counts as a duplicate and
    // rejects the line.
    if (!allowed || values.contains(key)) return std::nullopt;
    values.emplace(std::move(key), std::string(*found->group(rest, 2)));
    rest.remove_prefix(found->whole().end);
  }
  // An empty value counts as absent here, so ‘width=""’ reads as "full".
  const auto valueOr = [&](const std::string& key, std::string fallback) {
    auto value = values.find(key);
    return value == values.end() || value->second.empty() ? fallback : lowered(value->second);
  };
  marker.width = valueOr("width", "full");
  marker.formula = valueOr("formula", "auto");
  if (isContrast && ((marker.width != "fit" && marker.width != "full") ||
                     (marker.formula != "auto" && marker.formula != "centered")))
    return std::nullopt;
  if (auto title = values.find("title"); title != values.end()) marker.title = title->second;
  if (auto label = values.find("label"); label != values.end()) marker.label = label->second;
  return marker;
}

} // namespace

std::optional<ReferenceCalloutMarker> ReferenceCalloutMarker::parse(std::string_view line) {
  static const TextPattern example("(?i)^\\[(/?)example(?:\\s+number=\"([^\"]*)\")?\\]$");
  static const TextPattern aside("(?i)^\\[(/?)aside(?:\\s+title=\"([^\"]*)\")?\\]$");
  static const TextPattern attributed("(?i)^\\[(/?)(note-red|shaded|contrast)(.*)\\]$");
  for (const auto& [pattern, name] : {std::pair{&example, "example"}, std::pair{&aside, "aside"}}) {
    const auto match = pattern->firstMatch(line);
    if (!match) continue;
    // Set only when the attribute was written: ‘[example number="3"]’ gives "3", plain ‘[example]’
    // leaves number unset, and a closing marker with an attribute is refused.
    const auto part = match->group(line, 2);
    ReferenceCalloutMarker marker;
    marker.name = name;
    if (!match->group(line, 1)->empty()) {
      if (part) return std::nullopt;
      marker.isClosing = true;
      return marker;
    }
    if (marker.name == "example") {
      if (part) marker.number = std::string(*part);
    } else if (part) {
      marker.title = std::string(*part);
    }
    return marker;
  }
  if (const auto match = attributed.firstMatch(line)) return attributedMarker(line, *match);
  return std::nullopt;
}

} // namespace zelvora
