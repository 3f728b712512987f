/*
 * Compares the prepared catalog of cards and previews with what the source data and the preview
 * reader produce, then checks selected preview details. The tests share one catalog through
 * prepared(), which is built on first use and looked up by card key. Later tests feed the reader
 * chain texts that do not fit its layouts, and run the preparation in the background with and
 * without a stop request.
 */
#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"
#include "Dynamics/ChainDynamicsCatalogPreview.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Engine/ChainSourceError.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::chain_dynamics_catalog_tests {
namespace {

const std::vector<std::string> cardOrder{"kemeny",      "entropy-rate", "splitting",    "hitting-time",
                                         "n-step",      "return-time",  "mixing",       "escape-time",
                                         "cover-time",  "spectral-gap", "conductance",  "coalescence-time"};

// Built once, by the first caller, and kept until the process ends. The thread of that first call
// matters, since preparedOnMainThread is checked on this object further down.
const ChainDynamicsPreparedCatalog& prepared() {
  static const ChainDynamicsPreparedCatalog catalog = ChainDynamicsCatalogPreparation::prepare();
  return catalog;
}

// The returned reference points into the shared catalog and so stays valid between tests. An
// unknown key throws, which fails the test at once.
const ChainDynamicsCard& card(const std::string& key) {
  for (const ChainDynamicsCard& card : prepared().cards)
    if (card.cardKey == key) return card;
  throw std::out_of_range(key);
}

TEST(ChainDynamicsCatalog, PreparedArtifactMatchesTheSourceAndTheReader) {
  const auto& catalog = prepared();
  std::vector<std::string> keys;
  for (const ChainDynamicsCard& card : catalog.cards) {
    keys.push_back(card.cardKey);
    // Comparing the two conditions checks both directions: "entropy-rate" is marked as coming
    // soon, and no other card is.
    EXPECT_EQ(card.status == "coming_soon", card.cardKey == "entropy-rate") << card.cardKey;
  }
  EXPECT_EQ(keys, cardOrder);
  EXPECT_EQ(catalog.cards, ChainDynamicsCatalogSourceData::decodeCards());

  // The previews are compared along three routes: the prepared artifact, a fresh build from
  // source, and the reader run on the card's own text. A change to the source data or the reader
  // that is not carried into the artifact shows up here.
  const auto fromSource = ChainDynamicsCatalogPreparation::prepareFromSource();
  EXPECT_EQ(fromSource.cards, catalog.cards);
  ASSERT_EQ(catalog.previews.size(), 12u);
  for (const ChainDynamicsCard& card : catalog.cards) {
    EXPECT_EQ(catalog.previews.at(card.cardKey), fromSource.previews.at(card.cardKey)) << card.cardKey;
    EXPECT_EQ(catalog.previews.at(card.cardKey), ChainDynamicsCatalogPreview::preview(card.cardKey, card.text))
        << card.cardKey;
  }
}

TEST(ChainDynamicsCatalog, BuiltInTextsHaveTheirAuthoredForm) {
  // The sizes are exact byte counts, so any edit to these texts that changes their length has to
  // update the number here.
  EXPECT_EQ(ChainDynamicsCatalogSourceData::cardsJSON.size(), 5587u);
  EXPECT_EQ(ChainDynamicsCatalogSourceData::previewDefinitionsJSON.size(), 3251u);
  EXPECT_EQ(ChainDynamicsCatalogSourceData::previewLayoutsJSON.size(), 2267u);
  const std::string& splitting = card("splitting").text;
  // The newlines on both sides make sure that the whole line matches, not just part of a longer
  // one.
  EXPECT_NE(splitting.find("\nnode B 2 0\n"), std::string::npos);
  EXPECT_NE(splitting.find("\nedge B C 0\n"), std::string::npos);
}

TEST(ChainDynamicsCatalog, PreviewsOfTheBuiltInCards) {
  const auto& previews = prepared().previews;

  const auto& cover = previews.at("cover-time").variants.at(0).markers.value();
  ASSERT_EQ(cover.trajectoryGeometry.value().size(), 3u);
  const auto& first = cover.trajectoryGeometry->front();
  EXPECT_NEAR(first.control.x, -3.42485, 1e-5);
  EXPECT_NEAR(first.control.y, -0.34971, 1e-5);
  EXPECT_NEAR(first.start.x, -2.58271, 1e-5);
  EXPECT_NEAR(first.start.y, -0.14302, 1e-5);

  const auto& entropy = previews.at("entropy-rate");
  EXPECT_FALSE(entropy.equation);
  for (const auto& edge : entropy.variants.at(0).snapshot.edges) {
    // Only the edge from n8 to n1 carries its own arrow marker. Its reference point is pulled back
    // from 10 by 4.2 / 1.5 = 2.8, to 7.2.
    const bool scaled = edge.from == "n8" && edge.to == "n1";
    ASSERT_EQ(edge.arrowMarker.has_value(), scaled) << edge.id;
    if (!scaled) continue;
    EXPECT_DOUBLE_EQ(edge.arrowMarker->refX, 10 - 4.2 / 1.5);
    EXPECT_DOUBLE_EQ(edge.arrowMarker->markerWidth, 6);
  }

  const auto& kemeny = previews.at("kemeny");
  ASSERT_EQ(kemeny.variants.size(), 2u);
  // The flag is present and false, which differs from having no comparison arrow value at all.
  EXPECT_EQ(kemeny.comparisonArrow, false);
  EXPECT_EQ(kemeny.comparisonTex, "K_a=K_c");
  EXPECT_EQ(kemeny.variants[1].markers->walkers, std::vector<std::string>{"c"});
  EXPECT_EQ(kemeny.variants[1].markers->probabilityStartAngles, (std::map<std::string, double>{{"c", -45}}));

  const auto& mixing = previews.at("mixing");
  EXPECT_EQ(mixing.comparisonArrow, true);
  EXPECT_FALSE(mixing.variants[0].labelTex);
  EXPECT_EQ(mixing.variants[1].labelTex, "\\pi");

  EXPECT_EQ(previews.at("spectral-gap").spectrum->second, 0.5);
  EXPECT_DOUBLE_EQ(previews.at("spectral-gap").variants[0].snapshot.nodes[1].y, 2);
  const auto& conductance = previews.at("conductance").variants[0].snapshot;
  // Equal and opposite limits mean that the drawing is centred on x = 0.
  EXPECT_DOUBLE_EQ(conductance.bounds.minX, -conductance.bounds.maxX);
  EXPECT_TRUE(conductance.cutPath.has_value());
  EXPECT_TRUE(previews.at("escape-time").variants[0].snapshot.cutPath.has_value());
  EXPECT_FALSE(previews.at("splitting").variants[0].snapshot.cutPath.has_value());
  EXPECT_EQ(previews.at("hitting-time").question->text, "How long will it take to reach C from s?");
}

TEST(ChainDynamicsCatalog, ReaderFallsBackWhenALayoutOrTrajectoryDoesNotFit) {
  // The kemeny layout names a to d; without d the single path draws the chain as it is.
  const auto kemeny = ChainDynamicsCatalogPreview::preview(
      "kemeny", "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\nedge a b\nedge b c");
  // Falling back leaves one variant in place of the usual two, and drops the markers and the
  // comparison formula with it.
  ASSERT_EQ(kemeny.variants.size(), 1u);
  EXPECT_FALSE(kemeny.variants[0].markers);
  EXPECT_FALSE(kemeny.comparisonTex);

  // A trajectory through a missing state keeps the other markers without geometry.
  const auto cover =
      ChainDynamicsCatalogPreview::preview("cover-time", "undirected\ncartesian\nnode s 0 0\nnode b 1 0\nedge s b");
  const auto& markers = cover.variants.at(0).markers.value();
  // The walker on b survives because b exists in this chain; only the geometry, which needs the
  // missing state, is left out.
  EXPECT_EQ(markers.walkers, std::vector<std::string>{"b"});
  EXPECT_FALSE(markers.trajectoryGeometry);

  // An undirected chain never scales arrows.
  const auto entropy = ChainDynamicsCatalogPreview::preview(
      "entropy-rate", "undirected\ncartesian\nnode a 0 0\nnode h 2 0\nedge h a");
  for (const auto& edge : entropy.variants.at(0).snapshot.edges) EXPECT_FALSE(edge.arrowMarker) << edge.id;

  // An unknown key is an error that names the key, not a fallback to a plain drawing.
  try {
    ChainDynamicsCatalogPreview::preview("nope", "directed\ncartesian");
    ADD_FAILURE() << "an unknown key was read";
  } catch (const ChainSourceError& error) {
    EXPECT_EQ(error.message(), "Unknown Dynamics preview: nope");
  }
}

TEST(ChainDynamicsCatalog, BackgroundPreparationDecodesOffTheMainThreadAndStops) {
  const auto catalog = testing::waitFor(ChainDynamicsCatalogPreparation::prepareInBackground());
  EXPECT_EQ(catalog.cards, prepared().cards);
  EXPECT_FALSE(catalog.preparedOnMainThread);
  // This holds as long as the first call of prepared() happens on the main thread, where the tests
  // run.
  EXPECT_TRUE(prepared().preparedOnMainThread);

  std::stop_source stop;
  // The stop is requested before the work starts, so the outcome does not depend on timing. The
  // background task passes the cancellation on to the waiting caller, and decodeArtifact throws it
  // directly when called on this thread.
  stop.request_stop();
  EXPECT_THROW(testing::waitFor(ChainDynamicsCatalogPreparation::prepareInBackground(stop.get_token())),
               CancellationError);
  EXPECT_THROW(ChainDynamicsCatalogPreparation::decodeArtifact(stop.get_token()), CancellationError);
}

} // namespace
} // namespace zelvora::chain_dynamics_catalog_tests
