/*
 * Decodes the compiled-in JSON into a table of cards on the first lookup and answers later lookups
 * from that table. Strings are copied out of the decoded tree, and the rich texts become
 * ReferenceContentNode lists when asked for. Symbols come from a separate constant table and need
 * no decoding. A malformed document ends the program, while an unknown card key gives an empty or
 * absent result. With a starting distribution, some cards have their index i replaced as the
 * result is built, so the stored texts stay unchanged.
 */
#include "ChainDynamicsContent.hpp"

#include <array>
#include <cstdlib>
#include <map>
#include <utility>

#include <QDebug>

#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsContent {

namespace {

// A node of rich text, which may nest through children. An absent children list stays distinct
// from an empty one, and text and latex are both optional because container kinds such as
// "paragraph" have neither.
struct Inline {
  std::string kind;
  std::optional<std::string> text;
  std::optional<std::string> latex;
  std::optional<std::vector<Inline>> children;
};

// The plain strings and the inline lists are separate authored forms of the same text; neither is
// derived from the other. The two method members are optional, and in the document only the
// splitting card has them.
struct AuthoredCard {
  std::string subtitle;
  std::vector<Inline> subtitleInlines;
  std::string explanation;
  std::vector<Inline> inlines;
  std::vector<std::string> definitions;
  std::optional<std::string> methodFormula;
  std::optional<std::vector<Inline>> methodExplanation;
};

// The document is part of the program: a member it lacks is a build fault.
[[noreturn]] void unreadable(std::string_view what) {
  // A string_view need not end in a null character, so its length is passed along with the
  // pointer.
  qFatal("The authored dynamics card content cannot be read: %.*s", static_cast<int>(what.size()), what.data());
  std::abort();
}

// The reference points into the given object, so that object must outlive it.
const EngineJSON& required(const EngineJSON& object, std::string_view name) {
  const EngineJSON* member = object.member(name);
  if (member == nullptr) unreadable(name);
  return *member;
}

// Returns a copy, which lets the caller keep the text after the decoded tree is gone.
std::string text(const EngineJSON& value) {
  if (value.stringPayload() == nullptr) unreadable("a text");
  return *value.stringPayload();
}

// Only an absent member gives nullopt. One that is present but not a string still ends the
// program, through text().
std::optional<std::string> optionalText(const EngineJSON& object, std::string_view name) {
  const EngineJSON* member = object.member(name);
  return member != nullptr ? std::optional<std::string>(text(*member)) : std::nullopt;
}

const EngineJSON::Array& array(const EngineJSON& value) {
  if (value.arrayPayload() == nullptr) unreadable("a list");
  return *value.arrayPayload();
}

// Calls itself for nested children, so the node tree has the same depth and order as the JSON.
// Only "kind" is compulsory in a node.
std::vector<Inline> inlines(const EngineJSON& value) {
  std::vector<Inline> nodes;
  for (const EngineJSON& item : array(value)) {
    Inline node{text(required(item, "kind")), optionalText(item, "text"), optionalText(item, "latex"), std::nullopt};
    if (const EngineJSON* children = item.member("children")) node.children = inlines(*children);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// The function-local static is initialised once even if several threads arrive together, and is
// only read afterwards. std::less<> lets card() search by string_view without building a
// std::string.
const std::map<std::string, AuthoredCard, std::less<>>& cards() {
  static const std::map<std::string, AuthoredCard, std::less<>> table = [] {
    // The decoded tree lives only for this initialiser, so nothing in the table may refer to it;
    // text() copies for that reason.
    const EngineJSON decoded = EngineJSON::decode(document);
    if (decoded.objectPayload() == nullptr) unreadable("the document");
    std::map<std::string, AuthoredCard, std::less<>> entries;
    for (const auto& [key, card] : *decoded.objectPayload()) {
      // Five members are compulsory for each card: both subtitle forms, both explanation forms and
      // "definitions". A card without formulas still needs an empty "definitions" list, or the
      // program stops on first use.
      AuthoredCard authored{text(required(card, "subtitle")), inlines(required(card, "subtitleInlines")),
                            text(required(card, "explanation")), inlines(required(card, "inlines")), {},
                            optionalText(card, "methodFormula"), std::nullopt};
      for (const EngineJSON& definition : array(required(card, "definitions")))
        authored.definitions.push_back(text(definition));
      if (const EngineJSON* method = card.member("methodExplanation")) authored.methodExplanation = inlines(*method);
      entries.emplace(key, std::move(authored));
    }
    return entries;
  }();
  return table;
}

// Null means an unknown key. Otherwise the pointer stays valid while the static table lives, since
// the table is never changed after it is built.
const AuthoredCard* card(std::string_view cardKey) {
  const auto& table = cards();
  const auto found = table.find(cardKey);
  return found != table.end() ? &found->second : nullptr;
}

// A math node loses its plain text and keeps its latex: {"latex": "P_{xy}", "text": "P(x, y)"}
// passes on only "P_{xy}". Children are converted first, so nesting such as an underline inside a
// list item is kept.
ReferenceContentNode contentNode(const Inline& node) {
  std::vector<ReferenceContentNode> children;
  if (node.children)
    for (const Inline& child : *node.children) children.push_back(contentNode(child));
  return ReferenceContentNode(node.kind, node.kind == "math" ? std::nullopt : node.text, node.latex, std::nullopt,
                              std::nullopt, std::nullopt, {}, std::move(children));
}

std::vector<ReferenceContentNode> contentNodes(const std::vector<Inline>& nodes) {
  std::vector<ReferenceContentNode> converted;
  for (const Inline& node : nodes) converted.push_back(contentNode(node));
  return converted;
}

// symbol() searches this table by key and rewrites the literal "_i" in some entries, so that
// spelling matters. "entropy-rate" has a symbol here but no card in the document, so its symbol is
// found while subtitle() gives nullopt for it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> symbols{{
    {"kemeny", "K"},
    {"entropy-rate", "H(X_{n+1}\\mid X_n)"},
    {"splitting", "h_i = \\mathbb{P}_i(\\tau_A<\\tau_B)"},
    {"hitting-time", "\\mathbb{E}_i[\\tau_A]"},
    {"n-step", "\\mu_n"},
    {"return-time", "\\mathbb{E}_i[\\tau_i^+]"},
    {"mixing", "t_{\\mathrm{mix}}(\\varepsilon)"},
    {"escape-time", "\\mathbb{E}_i[\\tau_{S^c}]"},
    {"cover-time", "\\mathbb{E}_i[\\tau_{\\mathrm{cov}}]"},
    {"spectral-gap", "\\gamma,\\;\\gamma_*"},
    {"conductance", "\\Phi"},
    {"coalescence-time", "\\mathbb{E}[\\tau_{\\mathrm{coal}}]"},
}};

} // namespace

// The result is a copy the caller owns; nullopt means that no card has this key.
std::optional<std::string> subtitle(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  return found ? std::optional<std::string>(found->subtitle) : std::nullopt;
}

std::optional<std::string> explanation(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  return found ? std::optional<std::string>(found->explanation) : std::nullopt;
}

// An empty list stands both for an unknown key and for a card without formulas, such as "mixing";
// a caller that must tell them apart can use subtitle().
std::vector<std::string> definitions(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  return found ? found->definitions : std::vector<std::string>{};
}

// nullopt covers both an unknown key and a card without a method formula.
std::optional<std::string> methodFormula(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  return found ? found->methodFormula : std::nullopt;
}

// An unknown card and one without a method explanation both give an empty list. The nodes keep
// their nesting, unlike those of explanationNodes().
std::vector<ReferenceContentNode> methodExplanationNodes(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  return found && found->methodExplanation ? contentNodes(*found->methodExplanation)
                                           : std::vector<ReferenceContentNode>{};
}

// Unlike methodExplanationNodes(), this separates an unknown card, which gives nullopt, from a
// card whose list is empty.
std::optional<std::vector<ReferenceContentNode>> subtitleNodes(std::string_view cardKey) {
  const AuthoredCard* found = card(cardKey);
  if (!found) return std::nullopt;
  return contentNodes(found->subtitleInlines);
}

// Builds the nodes itself instead of calling contentNodes(), because it may replace latex and
// gives a flat result. A kind other than "math" becomes "text" and its children are not carried
// over, so explanations need to be authored as flat text and math nodes.
std::optional<std::vector<ReferenceContentNode>> explanationNodes(std::string_view cardKey,
                                                                  bool usesStartingDistribution) {
  const AuthoredCard* found = card(cardKey);
  if (!found) return std::nullopt;
  // escape-time is rewritten in symbol() but not here; its explanation has no math node "i" to
  // replace.
  const bool rewrites = usesStartingDistribution && (cardKey == "hitting-time" || cardKey == "cover-time");
  std::vector<ReferenceContentNode> nodes;
  for (const Inline& node : found->inlines) {
    if (node.kind == "math") {
      std::optional<std::string> latex = node.latex;
      // Only a node whose whole latex is "i" changes. In the hitting-time text the node "i"
      // becomes "\mu_0" and "A" stays; an "i" inside a longer formula would also stay.
      if (rewrites && latex == std::optional<std::string>("i")) latex = "\\mu_0";
      nodes.emplace_back("math", std::nullopt, std::move(latex), std::nullopt, std::nullopt, std::nullopt,
                         ReferenceContentNode::Attributes{}, std::vector<ReferenceContentNode>{});
    } else {
      nodes.emplace_back("text", node.text, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         ReferenceContentNode::Attributes{}, std::vector<ReferenceContentNode>{});
    }
  }
  return nodes;
}

// The lookup doesn't touch the document, so it works without decoding it. Splitting and
// return-time symbols also contain "_i" but keep it even with a starting distribution.
std::string symbol(std::string_view cardKey, bool usesStartingDistribution) {
  std::string found;
  // Keys in the table are distinct, so at most one entry matches; with no match the string stays
  // empty and the rewriting below has nothing to do.
  for (const auto& [key, latex] : symbols)
    if (key == cardKey) found = latex;
  if (usesStartingDistribution && (cardKey == "hitting-time" || cardKey == "escape-time" || cardKey == "cover-time")) {
    std::string rewritten;
    // Copies the symbol from left to right, replacing each "_i" on the way: "\mathbb{E}_i[\tau_A]"
    // becomes "\mathbb{E}_{\mu_0}[\tau_A]". "_{S^c}" is left alone because a brace follows the
    // underscore. The loop header has no increment, since the two branches advance by different
    // amounts.
    for (std::size_t at = 0; at < found.size();) {
      // compare() shortens the range at the end of the string, so testing two characters from the
      // last position is within bounds and simply doesn't match.
      if (found.compare(at, 2, "_i") == 0) {
        rewritten += "_{\\mu_0}";
        at += 2;
      } else {
        rewritten += found[at++];
      }
    }
    found = std::move(rewritten);
  }
  return found;
}

} // namespace zelvora::ChainDynamicsContent
