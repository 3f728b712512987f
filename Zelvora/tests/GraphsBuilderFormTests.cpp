/*
 * Exercises the builder form with no view around it: texts go in per kind and field, and come back
 * out as JSON parameters, slider values or a built graph. FakeBuilder takes the engine's place and
 * records its builds, while freshDraw hands the form numbers that never repeat, so equal draws in
 * two builds mean that the form replayed them. The preview test is one long sequence on a single
 * form, and its later counts rest on the earlier steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Builders/GraphsBuilderForm.hpp"

namespace graphs_builder_form_tests {
namespace {

using zelvora::EngineJSON;
using zelvora::GraphsPreparedBuilder;

// A graph builder that draws three numbers and names its one node after them; it refuses an empty n.
struct FakeBuilder {
  // Counts refused builds too, as it rises before the check that throws; draws grows only when a
  // build succeeds.
  int calls = 0;
  std::vector<std::vector<double>> draws;

  // The returned function captures this, so the FakeBuilder must outlive its use. Functions from
  // separate prepare() calls share the same counters.
  GraphsBuilderForm::Prepare prepare() {
    return [this](const std::string& key, const EngineJSON& parameters, const std::function<double()>& next) {
      ++calls;
      const EngineJSON* n = parameters.member("n");
      // Only an n that is present, a string and empty is refused; a missing n builds normally.
      if (n != nullptr && n->stringPayload() != nullptr && n->stringPayload()->empty())
        throw std::runtime_error("Enter a node count.");
      // Elements of a braced list are evaluated left to right, so the three numbers are stored in
      // the order they were drawn.
      std::vector<double> drawn = {next(), next(), next()};
      draws.push_back(drawn);
      GraphsPreparedBuilder prepared;
      // The name joins key, parameters and first draw, so a build that differs in one of these
      // yields an unequal node.
      prepared.snapshot.nodes.push_back({key + parameters.encode() + std::to_string(drawn[0]), "", 0, 0, false, 0});
      return prepared;
    };
  }
};

// Shared by the whole file and never reset. Steps of 0.125 are exact in binary, so draws can be
// compared with plain equality.
double counter = 0;
double freshDraw() { return counter += 0.125; }

TEST(GraphsBuilderForm, SendsTheTextsAsTypedWithTheToggles) {
  GraphsBuilderForm form;
  form.setText(GraphsBuilderKind::grid, "rows", "4");
  form.setText(GraphsBuilderKind::grid, "columns", "5");
  // Typed values stay JSON strings ("4", not 4); the toggles are JSON booleans.
  EXPECT_EQ(form.parameters(GraphsBuilderKind::grid),
            EngineJSON::decode(R"({"rows":"4","columns":"5","live":false})"));
  EXPECT_EQ(form.parameters(GraphsBuilderKind::random),
            EngineJSON::decode(R"({"n":"","p":"\\frac{1}{2}","live":false})"));
  EXPECT_EQ(form.parameters(GraphsBuilderKind::bipartite),
            EngineJSON::decode(R"({"left":"3","right":"3","p":"1","includeAllEdges":true,"live":false})"));

  // The sample key decides which builds share draws. It holds the parsed sizes: "07" gives 7,
  // while " 3", an empty text and a missing member all give 0.
  const auto key = [](const char* json) {
    return GraphsBuilderForm::sampleKey(GraphsBuilderKind::random, EngineJSON::decode(json));
  };
  EXPECT_EQ(key(R"({"n":"07"})"), "random:7");
  EXPECT_EQ(key(R"({"n":" 3"})"), "random:0");
  EXPECT_EQ(key(R"({"n":""})"), "random:0");
  EXPECT_EQ(key(R"({})"), "random:0");
  // A negative size is kept as it is, not clamped to 0.
  EXPECT_EQ(GraphsBuilderForm::sampleKey(GraphsBuilderKind::bipartite, EngineJSON::decode(R"({"left":"-2","right":"4"})")),
            "bipartite:-2:4");
  // This kind has no key at all, which is different from a key with size 0.
  EXPECT_EQ(GraphsBuilderForm::sampleKey(GraphsBuilderKind::hypercube, EngineJSON::decode(R"({"dimension":"3"})")),
            std::nullopt);
}

TEST(GraphsBuilderForm, SliderPositionsFollowValidTextsOnly) {
  GraphsBuilderForm form;
  EXPECT_EQ(form.validValue(GraphsBuilderKind::random, "n"), std::nullopt);
  EXPECT_EQ(form.validValue(GraphsBuilderKind::random, "p"), 0.5);
  // Leading zeros are accepted, but spaces and decimal points are not, and 50 is the last valid n.
  // An invalid text gives no value yet stays in the field as typed.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, std::optional<double>>>{
           {"07", 7.0}, {" 7", std::nullopt}, {"7.0", std::nullopt}, {"51", std::nullopt}, {"50", 50.0}}) {
    form.setText(GraphsBuilderKind::random, "n", text);
    EXPECT_EQ(form.validValue(GraphsBuilderKind::random, "n"), expected) << text;
    EXPECT_EQ(form.text(GraphsBuilderKind::random, "n"), text);
  }
  form.setText(GraphsBuilderKind::hypercube, "dimension", "8");
  EXPECT_EQ(form.validValue(GraphsBuilderKind::hypercube, "dimension"), std::nullopt);

  // A slider writes text in its field's own format: two decimals for p, none for n.
  form.setSliderValue(GraphsBuilderKind::random, "p", 0.25);
  EXPECT_EQ(form.text(GraphsBuilderKind::random, "p"), "0.25");
  form.setSliderValue(GraphsBuilderKind::random, "n", 12);
  EXPECT_EQ(form.text(GraphsBuilderKind::random, "n"), "12");

  // The flag falls on the write itself, even though 1 equals the default text "1".
  EXPECT_TRUE(form.bipartiteProbabilityPristine);
  form.setSliderValue(GraphsBuilderKind::bipartite, "p", 1);
  EXPECT_FALSE(form.bipartiteProbabilityPristine);
}

TEST(GraphsBuilderForm, ThePreviewAndGenerateShareTheirDraws) {
  FakeBuilder builder;
  GraphsBuilderForm form(&freshDraw);
  const GraphsBuilderKind random = GraphsBuilderKind::random;
  form.setText(random, "n", "12");
  form.setText(random, "p", "0.5");
  form.showPreview = true;
  form.refreshPreview(random, builder.prepare());
  form.setText(random, "p", "0.6");
  form.refreshPreview(random, builder.prepare());
  ASSERT_EQ(builder.draws.size(), 2u);
  // p is not part of the sample key: both builds fall under random:12 and replay its draws. With n
  // at 13 the key changes and new numbers are drawn.
  EXPECT_EQ(builder.draws[1], builder.draws[0]);
  form.setText(random, "n", "13");
  form.refreshPreview(random, builder.prepare());
  ASSERT_EQ(builder.draws.size(), 3u);
  EXPECT_NE(builder.draws[2], builder.draws[0]);

  // Generate right after the preview hands over the previewed graph without building again.
  std::optional<GraphsPreparedBuilder> generated;
  EXPECT_TRUE(form.generate(random, builder.prepare(), [&](const GraphsPreparedBuilder& graph) { generated = graph; }));
  EXPECT_EQ(builder.calls, 3);
  ASSERT_TRUE(generated && form.previewGraph);
  EXPECT_EQ(generated->snapshot.nodes, form.previewGraph->snapshot.nodes);

  // A text the builder refuses empties the preview without a message; Generate shows the error.
  form.setText(random, "n", "");
  form.refreshPreview(random, builder.prepare());
  EXPECT_FALSE(form.previewGraph);
  EXPECT_FALSE(form.message);
  EXPECT_FALSE(form.generate(random, builder.prepare(), [](const GraphsPreparedBuilder&) {}));
  EXPECT_EQ(form.message, "Enter a node count.");

  // A failing hand-over keeps the build: Generate again builds nothing new.
  form.setText(random, "n", "14");
  // Read after the text changed, so the first Generate accounts for the single extra build and the
  // second must reuse it.
  const int before = builder.calls;
  const auto refuse = [](const GraphsPreparedBuilder&) { throw std::runtime_error("The document is closed."); };
  EXPECT_FALSE(form.generate(random, builder.prepare(), refuse));
  EXPECT_FALSE(form.generate(random, builder.prepare(), refuse));
  EXPECT_EQ(builder.calls, before + 1);
  EXPECT_EQ(form.message, "The document is closed.");

  // Message, preview, switch and cached build are cleared, but the typed texts survive.
  form.resetForSelection();
  EXPECT_FALSE(form.message || form.previewGraph || form.showPreview || form.session.cached());
  EXPECT_EQ(form.text(random, "n"), "14");
}

TEST(GraphsBuilderKind, ListsTheFamiliesWithTheirRawValues) {
  std::vector<std::string_view> raw;
  for (const auto kind : GraphsBuilderKind::allCases()) {
    raw.push_back(kind.rawValue());
    EXPECT_EQ(GraphsBuilderKind::fromRawValue(kind.rawValue()), kind);
  }
  EXPECT_EQ(raw, (std::vector<std::string_view>{"complete", "grid", "erdos-renyi", "bipartite", "hypercube"}));
  // The enumerator is called random but its raw value is "erdos-renyi", so the enumerator's name
  // finds nothing.
  EXPECT_EQ(GraphsBuilderKind::fromRawValue("random"), std::nullopt);
  EXPECT_TRUE(GraphsBuilderKind(GraphsBuilderKind::bipartite).summary().starts_with("Create two sides with 1\u201330 vertices"));
  EXPECT_TRUE(GraphsBuilderKind(GraphsBuilderKind::hypercube).summary().empty());
}

}  // namespace
}  // namespace graphs_builder_form_tests
