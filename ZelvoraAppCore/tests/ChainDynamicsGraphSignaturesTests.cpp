// Signatures made ahead on another thread, as the Apply's worker makes them, against the ones the
// dynamics domain makes itself.
#include <gtest/gtest.h>

#include <QtConcurrentRun>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsGraphSignatures.hpp"

namespace zelvora::chain_dynamics_graph_signatures_tests {
namespace {

ChainCanvasSnapshot snapshotOf(std::string_view chainText) {
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = ChainTextParser::parse(chainText).jsonText();
  return snapshot;
}

// Made on a pool thread, every kind signed there.
ChainDynamicsGraphSignatures signedElsewhere(const ChainCanvasSnapshot& snapshot) {
  return QtConcurrent::run([graphJSON = snapshot.graphJSON] {
           ChainDynamicsGraphSignatures signatures(graphJSON);
           signatures.signEveryKind();
           return signatures;
         })
      .result();
}

// The chain the cards ask about, and another whose signatures differ from it for every kind.
ChainCanvasSnapshot shownChain() {
  return snapshotOf("directed\ncartesian\nnode a 0 0\nnode b 1 0 uniform\nedge a b 1\nedge b a");
}
ChainCanvasSnapshot otherChain() {
  return snapshotOf("directed\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b 1\nedge b b 1/2\nedge b a 1/2");
}

std::vector<std::string> cardKeys() {
  std::vector<std::string> keys;
  for (const ChainDynamicsCard& card : ChainDynamicsCatalogSourceData::decodeCards()) keys.push_back(card.cardKey);
  return keys;
}

TEST(ChainDynamicsGraphSignatures, SignaturesMadeAheadStandOnlyForTheChainTheyWereMadeFor) {
  const ChainCanvasSnapshot shown = shownChain();
  const ChainCanvasSnapshot other = otherChain();
  struct Case {
    const char* name;
    // Run on the domain before the cards ask for the signatures of `shown`.
    std::function<void(ChainDynamicsDomain&)> before;
  };
  const std::vector<Case> cases = {
      {"made ahead for the chain shown", [&](ChainDynamicsDomain& d) { d.offerSignatures(signedElsewhere(shown)); }},
      {"made ahead for another chain", [&](ChainDynamicsDomain& d) { d.offerSignatures(signedElsewhere(other)); }},
      {"made ahead while the shown chain is signed already",
       [&](ChainDynamicsDomain& d) {
         d.graphSignature("kemeny", shown);
         d.offerSignatures(signedElsewhere(other));
       }},
      {"made ahead, then another chain asked first",
       [&](ChainDynamicsDomain& d) {
         d.offerSignatures(signedElsewhere(shown));
         d.graphSignature("kemeny", other);
       }},
      {"made ahead but never signed",
       [&](ChainDynamicsDomain& d) { d.offerSignatures(ChainDynamicsGraphSignatures(shown.graphJSON)); }},
  };
  const std::vector<std::string> keys = cardKeys();
  ASSERT_FALSE(keys.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto domain = ChainDynamicsDomain::make(OstrelClient(nullptr));
    c.before(*domain);
    for (const std::string& key : keys) {
      const std::string fresh = ChainDynamicsGraphSignature::signatureOfText(key, shown.graphJSON);
      ASSERT_NE(fresh, ChainDynamicsGraphSignature::signatureOfText(key, other.graphJSON)) << key;
      EXPECT_EQ(domain->graphSignature(key, shown), fresh) << key;
    }
    // The other chain is still signed as itself afterwards.
    EXPECT_EQ(domain->graphSignature("mixing", other), ChainDynamicsGraphSignature::signatureOfText("mixing", other.graphJSON));
  }
}

// Signatures offered are held only while a snapshot may still take them: an offer for the graph
// the domain has signed already, or one passed over for another graph, is let go.
TEST(ChainDynamicsGraphSignatures, AnOfferIsHeldOnlyWhileItCanStillBeTaken) {
  const ChainCanvasSnapshot shown = shownChain();
  const ChainCanvasSnapshot other = otherChain();
  struct Case {
    const char* name;
    std::function<void(ChainDynamicsDomain&)> make;
    bool held;
  };
  const std::vector<Case> cases = {
      {"for the chain signed already",
       [&](ChainDynamicsDomain& d) {
         d.graphSignature("kemeny", shown);
         d.offerSignatures(signedElsewhere(shown));
       },
       false},
      {"for another chain than the one signed",
       [&](ChainDynamicsDomain& d) {
         d.graphSignature("kemeny", shown);
         d.offerSignatures(signedElsewhere(other));
       },
       true},
      {"taken by its chain",
       [&](ChainDynamicsDomain& d) {
         d.offerSignatures(signedElsewhere(other));
         d.graphSignature("kemeny", other);
       },
       false},
      {"passed over for another chain",
       [&](ChainDynamicsDomain& d) {
         d.offerSignatures(signedElsewhere(other));
         d.graphSignature("kemeny", shown);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto domain = ChainDynamicsDomain::make(OstrelClient(nullptr));
    c.make(*domain);
    EXPECT_EQ(domain->holdsOfferedSignatures(), c.held);
    for (const ChainCanvasSnapshot* snapshot : {&shown, &other})
      EXPECT_EQ(domain->graphSignature("mixing", *snapshot), ChainDynamicsGraphSignature::signatureOfText("mixing", snapshot->graphJSON));
  }
}

} // namespace
} // namespace zelvora::chain_dynamics_graph_signatures_tests
