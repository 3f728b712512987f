/*
 * Keeps the typed parameters of the graph builders as text and turns them into the JSON object a
 * build is made from. All kinds share one map, keyed by kind and parameter, so switching kinds
 * loses no input. Previews and generation both go through preparedBuilder, which hands the
 * parameters and a sample key to the session's cached build, while the page state base class
 * drives when that happens.
 */
#include "Builders/GraphsBuilderForm.hpp"

#include <cstdio>

#include "Tools/ChainBuilderFormDraft.hpp"

using zelvora::ChainBuilderFormDraft;
using zelvora::EngineJSON;

// The kind prefix keeps equal names apart: random and bipartite both have a "p".
std::string GraphsBuilderForm::formKey(GraphsBuilderKind kind, std::string_view key) {
  return std::string(kind.rawValue()) + "." + std::string(key);
}

// A parameter that was never set reads as empty text.
std::string GraphsBuilderForm::text(GraphsBuilderKind kind, std::string_view key) const {
  const auto found = values.find(formKey(kind, key));
  return found == values.end() ? std::string() : found->second;
}

// Any write to the bipartite "p" clears the pristine flag, including one from the slider or one
// that repeats the current text.
void GraphsBuilderForm::setText(GraphsBuilderKind kind, std::string_view key, std::string text) {
  if (kind == GraphsBuilderKind::bipartite && key == "p") bipartiteProbabilityPristine = false;
  values.insert_or_assign(formKey(kind, key), std::move(text));
}

std::optional<double> GraphsBuilderForm::validValue(GraphsBuilderKind kind, std::string_view key) const {
  if (key == "p") return ChainBuilderFormDraft::parsedNumber(text(kind, key), true, 0, 1);
  return ChainBuilderFormDraft::parsedNumber(text(kind, key), false, 1, kind.maximum());
}

// Sliders write through setText like typing does. 0.256 is stored as "0.26" for "p", while other
// keys drop the fraction, so 7.9 becomes "7".
void GraphsBuilderForm::setSliderValue(GraphsBuilderKind kind, std::string_view key, double value) {
  if (key == "p") {
    char written[32];
    std::snprintf(written, sizeof written, "%.2f", value);
    setText(kind, key, written);
  } else {
    setText(kind, key, std::to_string(static_cast<long long>(value)));
  }
}

// Parameters go in as the raw text, not checked by validValue, and only the switches are added
// from their own fields.
EngineJSON GraphsBuilderForm::parameters(GraphsBuilderKind kind) const {
  EngineJSON::Object members;
  for (const std::string_view key : kind.parameterKeys()) members.insert_or_assign(std::string(key), text(kind, key));
  switch (kind.kind()) {
    case GraphsBuilderKind::grid: members.insert_or_assign("live", gridLive); break;
    case GraphsBuilderKind::random:
      members.insert_or_assign("p", text(kind, "p"));
      members.insert_or_assign("live", randomLive);
      break;
    case GraphsBuilderKind::bipartite:
      members.insert_or_assign("p", text(kind, "p"));
      members.insert_or_assign("includeAllEdges", includeAllEdges);
      members.insert_or_assign("live", bipartiteLive);
      break;
    case GraphsBuilderKind::complete:
    case GraphsBuilderKind::hypercube: break;
  }
  return EngineJSON(std::move(members));
}

// Built from the sizes alone, so changing "p" or a switch keeps the key. Complete and hypercube
// have none.
std::optional<std::string> GraphsBuilderForm::sampleKey(GraphsBuilderKind kind, const EngineJSON& parameters) {
  const auto integer = [&parameters](std::string_view key) { return ChainBuilderFormDraft::integerText(key, parameters); };
  switch (kind.kind()) {
    case GraphsBuilderKind::grid: return "grid:" + integer("rows") + ":" + integer("columns");
    case GraphsBuilderKind::bipartite: return "bipartite:" + integer("left") + ":" + integer("right");
    case GraphsBuilderKind::random: return "random:" + integer("n");
    case GraphsBuilderKind::complete:
    case GraphsBuilderKind::hypercube: return std::nullopt;
  }
  return std::nullopt;
}

zelvora::GraphsPreparedBuilder GraphsBuilderForm::preparedBuilder(GraphsBuilderKind kind, const Prepare& prepare) {
  const EngineJSON object = parameters(kind);
  return session.cachedBuild(std::string(kind.rawValue()), object, sampleKey(kind, object), prepare);
}

// The lambda dereferences selected, so it may run only when the flag passed before it is true.
void GraphsBuilderForm::refreshPreview(std::optional<GraphsBuilderKind> selected, const Prepare& prepare) {
  WorkspaceBuilderPageState::refreshPreview(selected.has_value(), [&] { return preparedBuilder(*selected, prepare); });
}

bool GraphsBuilderForm::generate(GraphsBuilderKind kind, const Prepare& prepare, const Generate& onGenerate) {
  return WorkspaceBuilderPageState::generate([&] { return preparedBuilder(kind, prepare); }, onGenerate);
}
