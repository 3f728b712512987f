/*
 * Turns chains into signature texts and exact-value links into viewer details. One signature
 * describes states by position so that ids and edge order drop out; the other picks how much of
 * the chain to include by card kind. The link function reads a value id and a scale from the link,
 * multiplies the fraction by that scale with GMP integers, and falls back to the bare fraction
 * when the link is not usable.
 */
#include <algorithm>
#include <map>
#include <regex>

#include <QUrl>
#include <QUrlQuery>

#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainValueConversion.hpp"

namespace zelvora::ChainDynamicsPreparation {

namespace {

constexpr std::string_view exactValuePrefix = "/api/public/chain-exact-values/";

// "p/q": an optional "-", digits, "/", a positive denominator without a leading zero.
std::optional<std::pair<std::string, std::string>> fractionParts(std::string_view fraction) {
  // The numerator may have leading zeros, as in "007/3", while "1/0" and "1/03" do not match. The
  // pattern is static so that it is compiled once.
  static const std::regex pattern("^-?[0-9]+/[1-9][0-9]*$");
  if (!std::regex_match(fraction.begin(), fraction.end(), pattern)) return std::nullopt;
  const std::size_t slash = fraction.find('/');
  return std::pair{std::string(fraction.substr(0, slash)), std::string(fraction.substr(slash + 1))};
}

// Refuses signs as well as empty text, so a negative scale fails here; "0" passes and is caught by
// the later positivity check.
bool isDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string engineGraph(const ChainGraph& chain) {
  std::map<std::string, std::int64_t, std::less<>> positions;
  EngineJSON::Array nodes;
  for (std::size_t at = 0; at < chain.nodes.size(); ++at) {
    const ChainNode& node = chain.nodes[at];
    // When ids repeat, the last position wins.
    positions.insert_or_assign(node.id, static_cast<std::int64_t>(at));
    nodes.push_back(EngineJSON(EngineJSON::Array{EngineJSON(node.name), EngineJSON(node.uniform)}));
  }
  // An edge end that names no state becomes null instead of failing.
  const auto position = [&](const std::string& id) {
    const auto found = positions.find(id);
    return found != positions.end() ? EngineJSON(found->second) : EngineJSON(nullptr);
  };
  // Each entry is paired with its own text as sort key. For states a, b an edge from b to a
  // becomes [1, 0, weight].
  std::vector<std::pair<std::string, EngineJSON>> edges;
  for (const ChainEdge& edge : chain.edges) {
    EngineJSON entry(EngineJSON::Array{position(edge.from), position(edge.to),
                                       edge.weight ? EngineJSON(*edge.weight) : EngineJSON(nullptr)});
    // std::move only casts, so the key text is complete before the entry is moved into the pair,
    // whatever order the arguments are evaluated in.
    edges.emplace_back(ChainDynamicsValues::jsonText(entry), std::move(entry));
  }
  // The order is that of text, not of numbers: position 10 sorts before 2. It serves only to make
  // equal edge sets give equal texts.
  std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  EngineJSON::Array sorted;
  for (auto& [text, entry] : edges) sorted.push_back(std::move(entry));
  return ChainDynamicsValues::objectText(
      {{"mode", EngineJSON(chain.mode)}, {"nodes", EngineJSON(std::move(nodes))}, {"edges", EngineJSON(std::move(sorted))}});
}

std::string graphSignature(std::string_view cardKey, const ChainGraph& chain) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  // These two kinds ignore state names, so renaming a state leaves their signature unchanged.
  if (kind == "spectral" || kind == "coalescence") return structuralSignature(chain);
  EngineJSON::Array edges;
  edges.reserve(chain.edges.size());
  for (const ChainEdge& edge : chain.edges) edges.push_back(engineJSONFromChainValue(edge.jsonValue()));
  if (kind == "mixing" || kind == "return" || kind == "distribution") {
    // Assembled by hand, with the same three outer keys as the form below but with each node cut
    // down to id, name and uniform flag, so other node data does not affect these kinds.
    std::string text = R"({"mode":")" + chain.mode + R"(","nodes":[)";
    for (std::size_t at = 0; at < chain.nodes.size(); ++at) {
      const ChainNode& node = chain.nodes[at];
      if (at > 0) text += ',';
      text += ChainDynamicsValues::objectText(
          {{"id", EngineJSON(node.id)}, {"name", EngineJSON(node.name)}, {"uniform", EngineJSON(node.uniform)}});
    }
    return text + R"(],"edges":)" + ChainDynamicsValues::jsonText(EngineJSON(std::move(edges))) + "}";
  }
  EngineJSON::Array nodes;
  nodes.reserve(chain.nodes.size());
  for (const ChainNode& node : chain.nodes) nodes.push_back(engineJSONFromChainValue(node.jsonValue()));
  return ChainDynamicsValues::objectText(
      {{"mode", EngineJSON(chain.mode)}, {"nodes", EngineJSON(std::move(nodes))}, {"edges", EngineJSON(std::move(edges))}});
}

EngineJSON exactValueURL(std::string_view link, std::string_view fraction) {
  const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
  const std::string path = url.path(QUrl::FullyDecoded).toStdString();
  // The prefix is tested on the raw link, the id on the decoded path; a link that is the prefix
  // alone, or has no query, falls back to the fraction.
  const bool usesLink = link.starts_with(exactValuePrefix) && url.isValid() && path.size() > exactValuePrefix.size() &&
                        url.hasQuery();
  if (!usesLink) {
    const auto parts = fractionParts(fraction);
    if (!parts) throw ChainDynamicsError("Invalid exact fraction.");
    return ChainDynamicsValues::digitCounts(parts->first, parts->second);
  }

  std::string scaleNumeratorText;
  std::string scaleDenominatorText;
  // When a parameter is repeated, the last one wins.
  for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    if (name == QLatin1String("scaleNumerator")) scaleNumeratorText = value.toStdString();
    if (name == QLatin1String("scaleDenominator")) scaleDenominatorText = value.toStdString();
  }
  if (!isDigits(scaleNumeratorText) || !isDigits(scaleDenominatorText))
    throw ChainDynamicsError("Exact-value scaling requires integer numerator and denominator.");
  const mpz_class scaleNumerator(scaleNumeratorText, 10);
  const mpz_class scaleDenominator(scaleDenominatorText, 10);
  if (scaleNumerator <= 0 || scaleDenominator <= 0) throw ChainDynamicsError("Exact-value scaling must be positive.");
  const ExactRational scale(scaleNumerator, scaleDenominator);

  EngineJSON::Object result{{"valueID", EngineJSON(path.substr(exactValuePrefix.size()))},
                            {"scaleNumerator", EngineJSON(scale.numerator().get_str())},
                            {"scaleDenominator", EngineJSON(scale.denominator().get_str())}};
  // With a usable link the fraction is optional: an empty one returns just the id and scale.
  if (fraction.empty()) return EngineJSON(std::move(result));
  const auto parts = fractionParts(fraction);
  if (!parts) throw ChainDynamicsError("Invalid stored exact fraction.");
  EngineJSON details;
  if (scale == ExactRational::one()) {
    details = ChainDynamicsValues::digitCounts(parts->first, parts->second);
  } else {
    const mpz_class p(parts->first, 10);
    const mpz_class q(parts->second, 10);
    // Common factors are cancelled crosswise before multiplying, which keeps the products small.
    // For 3/4 scaled by 2/3, g1 = gcd(3, 3) = 3 and g2 = gcd(2, 4) = 2, giving (1 · 1)/(2 · 1) =
    // 1/2. The absolute value leaves the sign of p in the numerator.
    const mpz_class g1 = gcd(mpz_class(abs(p)), scale.denominator());
    const mpz_class g2 = gcd(scale.numerator(), q);
    const mpz_class numerator = (p / g1) * (scale.numerator() / g2);
    const mpz_class denominator = (q / g2) * (scale.denominator() / g1);
    details = ChainDynamicsValues::digitCounts(numerator.get_str(), denominator.get_str());
  }
  for (auto& [key, value] : *details.objectPayload()) result.insert_or_assign(key, value);
  return EngineJSON(std::move(result));
}

} // namespace zelvora::ChainDynamicsPreparation
