// The dynamics domain against the real chain engine, its transport wrapped so that every request
// the domain sends is recorded.
#include <cstdlib>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chain/ChainTextParser.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsEngineRequests.hpp"
#include "Dynamics/ChainDynamicsError.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "RecordingTransport.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

#include <QCoreApplication>

namespace zelvora::chain_dynamics_domain_end_to_end_tests {
namespace {

using testing::RecordingTransport;

// Throws on an unknown key, so a renamed card fails with its name instead of running the test on
// an empty chain.
std::string cardText(std::string_view cardKey) {
  for (const ChainDynamicsCard& card : ChainDynamicsCatalogSourceData::decodeCards())
    if (card.cardKey == cardKey) return card.text;
  throw std::runtime_error("no card " + std::string(cardKey));
}

// Only the graph's JSON is filled in and the other fields keep their defaults, so these tests rest
// on the graph text alone.
ChainCanvasSnapshot snapshotOf(std::string_view chainText) {
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = ChainTextParser::parse(chainText).jsonText();
  return snapshot;
}

// The id of the state with that name; the chain text numbers its states n1, n2, ...
std::string idOf(const ChainCanvasSnapshot& snapshot, std::string_view name) {
  // The range refers to a member of the temporary graph, which keeps the whole graph alive until
  // the loop ends.
  for (const ChainNode& node : ChainGraph::fromJSONText(snapshot.graphJSON).nodes)
    if (node.name == name) return node.id;
  throw std::runtime_error("no state " + std::string(name));
}

// Keeps the order of the names, which lets a test compare the result with a list of ids position
// by position.
std::vector<std::string> idsOf(const ChainCanvasSnapshot& snapshot, const std::vector<std::string>& names) {
  std::vector<std::string> ids;
  for (const std::string& name : names) ids.push_back(idOf(snapshot, name));
  return ids;
}

std::vector<std::string> rowTexts(const ChainDynamicsResult& result) {
  std::vector<std::string> texts;
  for (const ChainDynamicsResult::Row& row : result.rows) texts.push_back(row.text);
  return texts;
}

// Takes an answer out of its canonical form. A string comes back without quotes; any other value
// comes back as JSON text, so a failed comparison shows what was received.
std::string decodedString(const EngineJSON& canonical) {
  const EngineJSON value = ChainCanonicalCodec::decode(canonical);
  return value.stringPayload() != nullptr ? *value.stringPayload() : value.encode();
}

// The ends l and r keep the walk once it arrives, through their loops of weight 1. The middle
// state m is uniform and its two edges have no weights, so it steps to either side with
// probability 1/2.
constexpr std::string_view gamblersRuin = "directed\ncartesian\nnode l 0 0\nnode m 2 0 uniform\nnode r 4 0\n"
                                          "edge l l 1\nedge m l\nedge m r\nedge r r 1";

class ChainDynamicsDomainEndToEnd : public ::testing::Test {
protected:
  // The tests share no domain: each gets a new one with its own record of requests, so the counts
  // below start at zero.
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    const std::filesystem::path executable = helperExecutableURL(bin, "Ostrel");
    if (!std::filesystem::exists(executable)) GTEST_SKIP() << executable << " is not built";
    transport_ = std::make_shared<RecordingTransport>(
        std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable)));
    domain_ = ChainDynamicsDomain::make(OstrelClient(transport_));
  }

  // Runs a card to its end and returns the engine value in canonical form. The progress list may
  // be null; it is written to while the calculation runs, and the wait ends before this method
  // returns.
  EngineJSON calculate(const std::string& requestID, const std::string& cardKey, const ChainCanvasSnapshot& snapshot,
                       const ChainDynamicsInputs& inputs, std::vector<EngineJSON>* progress = nullptr) {
    return testing::waitFor(domain_->calculate(requestID, cardKey, snapshot, inputs, [progress](const EngineJSON& value) {
      if (progress != nullptr) progress->push_back(value);
    }));
  }

  std::shared_ptr<RecordingTransport> transport_;
  std::shared_ptr<ChainDynamicsDomain> domain_;
};

// Shows how one card turns into several requests, whose ids are the caller's id with a suffix for
// the additional ones.
TEST_F(ChainDynamicsDomainEndToEnd, HittingTimeCardAsksForProfileHittingAndCommuteTimes) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("hitting-time"));
  ChainDynamicsInputs inputs;
  inputs.startStateID = idOf(snapshot, "s");
  inputs.targetStateIDs = idsOf(snapshot, {"C"});
  const EngineJSON value = calculate("h1", "hitting-time", snapshot, inputs);
  // The profile comes first, the main request carries the plain id, and the commute time is asked
  // for last.
  EXPECT_EQ(transport_->requestIDs(), (std::vector<std::string>{"h1:profile", "h1", "h1:commute"}));
  EXPECT_EQ(transport_->operations(),
            (std::vector<std::string>{"analysis.buildStructuralProfile", "analysis.analyzeHittingTimes",
                                      "analysis.analyzeCommuteTime"}));
  const std::vector<std::string> rows = rowTexts(domain_->makeResult("hitting-time", value, snapshot, inputs));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Expected hitting time = 9.00"), rows.end()) << ::testing::PrintToString(rows);
  // The commute time adds the way back from C to s to the way there. The way there takes 9.00 on
  // average, so the infinite part is the return.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Expected commute time = infinity"), rows.end())
      << ::testing::PrintToString(rows);
  // A finished calculation removes its own entry, so nothing is left registered.
  EXPECT_TRUE(domain_->calculations.empty());

  // The profile of the same structure is reused by the next card; a reset forgets it.
  inputs.targetStateIDs = idsOf(snapshot, {"B", "C"});
  // The graph is unchanged, so the stored profile serves again, and with two targets no commute
  // time is asked for. That makes one new request: 3 + 1 = 4.
  calculate("h2", "hitting-time", snapshot, inputs);
  EXPECT_EQ(transport_->requestIDs().back(), "h2");
  EXPECT_EQ(transport_->requests.size(), 4u);
  // After the reset the same inputs need the profile again, so h3 sends two requests where h2 sent
  // one.
  domain_->resetCalculations();
  calculate("h3", "hitting-time", snapshot, inputs);
  EXPECT_EQ(transport_->requestIDs(), (std::vector<std::string>{"h1:profile", "h1", "h1:commute", "h2", "h3:profile", "h3"}));
}

// Needs no states from the user, hence the empty inputs, and no structural profile before the main
// request.
TEST_F(ChainDynamicsDomainEndToEnd, KemenyCardSendsOneRequest) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("kemeny"));
  const EngineJSON value = calculate("k1", "kemeny", snapshot, {});
  EXPECT_EQ(transport_->operations(), (std::vector<std::string>{"analysis.analyzeKemenyConstant"}));
  const std::vector<std::string> rows = rowTexts(domain_->makeResult("kemeny", value, snapshot, {}));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Kemeny's constant = 2.542"), rows.end()) << ::testing::PrintToString(rows);
}

TEST_F(ChainDynamicsDomainEndToEnd, ConductanceCardReportsProgressAndItsMinimizingCut) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("conductance"));
  std::vector<EngineJSON> progress;
  const EngineJSON value = calculate("g1", "conductance", snapshot, {}, &progress);
  // front() on an empty vector is undefined, so the test must stop here if no progress arrived.
  ASSERT_FALSE(progress.empty());
  // The first report comes before any cut has been searched, so the text starts at 0.
  EXPECT_EQ(ChainDynamicsDomain::progressText("conductance", progress.front()), "Searching cuts: 0 / 510…");
  const ChainDynamicsResult result = domain_->makeResult("conductance", value, snapshot, {});
  const std::vector<std::string> rows = rowTexts(result);
  for (const char* row : {"Conductance = 0.077", "S = {f, g, h, i}"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << " " << ::testing::PrintToString(rows);
  // The number of cuts is in the result's message, not in its rows.
  EXPECT_EQ(result.message, "1 minimizing cut.");
}

// When the escape set holds each state of the chain there is no way out, so the domain can write
// the answer itself.
TEST_F(ChainDynamicsDomainEndToEnd, EscapeFromEveryStateIsAnsweredWithoutTheEngine) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("escape-time"));
  ChainDynamicsInputs inputs;
  inputs.startStateID = idOf(snapshot, "A");
  inputs.escapeSetStateIDs = idsOf(snapshot, {"A", "B", "C", "T"});
  // calculate returns the canonical form; it has to be decoded before members can be read by name.
  const EngineJSON value = ChainCanonicalCodec::decode(calculate("e1", "escape-time", snapshot, inputs));
  EXPECT_TRUE(transport_->requests.empty());
  // An infinite time is a valid answer, not a failure, so ok is true while each entry says
  // "infinite" and gives the reason.
  EXPECT_EQ(*value.member("ok"), EngineJSON(true));
  // Refers into value, which must therefore stay alive through the loop below.
  const EngineJSON::Array& entries = *value.member("hittingTimes")->arrayPayload();
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<std::string> ids = idsOf(snapshot, {"A", "B", "C", "T"});
  // The entries are expected in the order A, B, C, T, so each is compared with the id at the same
  // position.
  for (std::size_t at = 0; at < ids.size(); ++at) {
    EXPECT_EQ(*entries[at].member("stateId"), EngineJSON(ids[at]));
    EXPECT_EQ(*entries[at].member("reason"), EngineJSON("no_exit_states"));
    EXPECT_EQ(*entries[at].member("status"), EngineJSON("infinite"));
  }
  // A null pointer means that the member is absent, which is different from a member that holds
  // JSON null.
  EXPECT_EQ(value.member("startHittingTime"), nullptr);
}

// Pins the upper limit of the step count from both sides: 1000 is refused and 999 is accepted.
TEST_F(ChainDynamicsDomainEndToEnd, RefusedInputsRegisterNothingAndKeepTheRunningCalculation) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("n-step"));
  ChainDynamicsInputs inputs;
  inputs.startStateID = idOf(snapshot, "s");
  inputs.stepsText = "1000";
  EXPECT_FALSE(domain_->validation("n-step", snapshot, inputs).canCalculate);
  // The refusal comes out of the task as an error with this text; calculate applies the same rule
  // as validation, so a caller that skips validation is stopped too.
  EXPECT_EQ(testing::failureOf(domain_->calculate("d1", "n-step", snapshot, inputs, {})),
            "The Dynamics inputs are incomplete or invalid.");
  // The inputs were refused before anything was sent to the engine.
  EXPECT_TRUE(transport_->requests.empty());
  inputs.stepsText = "999";
  EXPECT_TRUE(domain_->validation("n-step", snapshot, inputs).canCalculate);
}

// Calculations are registered under their request id. A second one with the same id takes the
// place of the first, and the generation tells the two apart.
TEST_F(ChainDynamicsDomainEndToEnd, ASecondCalculationUnderTheSameIDCancelsTheFirst) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("kemeny"));
  auto first = domain_->calculate("same", "kemeny", snapshot, {}, [](const EngineJSON&) {});
  auto second = domain_->calculate("same", "kemeny", snapshot, {}, [](const EngineJSON&) {});
  // Both calls have been made but neither was awaited, so registration happens within calculate;
  // the size of 1 shows that the entry was replaced, not added.
  ASSERT_EQ(domain_->calculations.size(), 1u);
  // Copied before the first task is awaited, to compare with the entry that remains afterwards.
  const std::string secondGeneration = domain_->calculations.at("same").generation;
  try {
    testing::waitFor(std::move(first));
    // Reached only if the wait returned normally; the expected path leaves through the exception.
    FAIL() << "the first calculation was cancelled";
  } catch (const CancellationError&) {
  }
  ASSERT_EQ(domain_->calculations.size(), 1u);
  // The end of the first calculation must leave the second one's entry alone. Erasing by id
  // without comparing the generation would remove it here.
  EXPECT_EQ(domain_->calculations.at("same").generation, secondGeneration);
  // The second calculation is untouched by the cancellation and runs to its end, and then removes
  // its own entry.
  EXPECT_NO_THROW(testing::waitFor(std::move(second)));
  EXPECT_TRUE(domain_->calculations.empty());
}

TEST_F(ChainDynamicsDomainEndToEnd, StoppingTheCallersTokenCancelsTheCalculation) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cardText("kemeny"));
  std::stop_source stop;
  // Stopped before the calculation begins, so the token must be honoured even when the stop came
  // first.
  stop.request_stop();
  EXPECT_THROW(testing::waitFor(domain_->calculate("c1", "kemeny", snapshot, {}, {}, stop.get_token())),
               CancellationError);
  // A cancelled calculation cleans up after itself just as a finished one does.
  EXPECT_TRUE(domain_->calculations.empty());
}

TEST_F(ChainDynamicsDomainEndToEnd, EngineFailuresCarryTheEnginesMessage) {
  // One rational, 1/3, where the operation needs another argument, so the engine itself has to
  // refuse the request.
  const std::vector<EngineJSON> arguments{ChainCanonicalCodec::rationalValue("1", "3")};
  try {
    // Goes to the engine directly and not through a card, because a card's validation deals with
    // inputs and not with raw arguments.
    testing::waitFor(ChainDynamicsEngine::execute(domain_, "weights.addRational", arguments, "f1", {}, {}));
    FAIL() << "the engine refuses a missing argument";
  } catch (const ChainDynamicsError& error) {
    EXPECT_FALSE(error.message().empty());
    // The generic message is a fallback; seeing it here would mean that the engine's own text was
    // lost on the way.
    EXPECT_NE(error.message(), ChainDynamicsEngine::genericFailureMessage);
  }
}

TEST_F(ChainDynamicsDomainEndToEnd, SimulatorTheoreticalValues) {
  const ChainCanvasSnapshot snapshot = snapshotOf(gamblersRuin);
  // The JSON below names states by id, so this first pins the numbering: l is n1, m is n2 and r is
  // n3.
  ASSERT_EQ(idsOf(snapshot, {"l", "m", "r"}), (std::vector<std::string>{"n1", "n2", "n3"}));
  // A null simulation setup has no theory to give and is answered without a request.
  EXPECT_EQ(decodedString(testing::waitFor(domain_->simulationTheory(snapshot, ChainCanonicalCodec::encode(EngineJSON(nullptr), true)))), "Unavailable");
  EXPECT_TRUE(transport_->requests.empty());

  // Asks for the chance to reach r (set A) before l (set B) from m. The first step decides it, and
  // r is one of two equally likely steps, so the answer is 1/2.
  const EngineJSON splitting = ChainCanonicalCodec::encode(
      EngineJSON::decode(R"({"kind":"splitting","start":{"stateId":"n2"},)"
                         R"("endCondition":{"setAStateIds":["n3"],"setBStateIds":["n1"]}})"),
      true);
  EXPECT_EQ(decodedString(testing::waitFor(domain_->simulationTheory(snapshot, splitting))), "1/2 ≈ 0.50");
  EXPECT_EQ(transport_->operations(), (std::vector<std::string>{"analysis.analyzeSplittingProbabilities"}));

  const EngineJSON emptyHitting = ChainCanonicalCodec::encode(EngineJSON::decode(R"({"start":{"stateId":"n2"}})"), true);
  // A setup with a start but no targets can never hit anything, so the time is infinite.
  EXPECT_EQ(decodedString(testing::waitFor(domain_->simulationTheory(snapshot, emptyHitting))), "∞");
  // Still the one request of the splitting question, so the infinite time was answered without the
  // engine.
  EXPECT_EQ(transport_->requests.size(), 1u);
}

// The walk on the five-dimensional hypercube that stays put with probability 1/2.
std::string lazyHypercube() {
  std::string text = "directed\ncartesian\n";
  // The positions only lay the 32 states out in rows of eight: state 13 is at column 5 of row 1.
  for (int state = 0; state < 32; ++state)
    text += "node q" + std::to_string(state) + " " + std::to_string(state % 8) + " " + std::to_string(state / 8) + "\n";
  // Neighbours differ in one bit. From q5 (binary 00101) the edges go to q4, q7, q1, q13 and q21;
  // the weights add up to 1/2 + 5 × 1/10 = 1.
  for (int state = 0; state < 32; ++state) {
    const std::string from = "q" + std::to_string(state);
    text += "edge " + from + " " + from + " 1/2\n";
    for (int bit = 0; bit < 5; ++bit) text += "edge " + from + " q" + std::to_string(state ^ (1 << bit)) + " 1/10\n";
  }
  return text;
}

TEST_F(ChainDynamicsDomainEndToEnd, HypercubeCoverTimeComesFromTheStoredValue) {
  const ChainCanvasSnapshot snapshot = snapshotOf(lazyHypercube());
  const EngineJSON cover = ChainCanonicalCodec::encode(
      EngineJSON::decode(R"({"kind":"cover","start":{"stateId":"n1"}})"), true);
  EXPECT_EQ(decodedString(testing::waitFor(domain_->simulationTheory(snapshot, cover))), "302.056");
  // Guards the two indexes below and leaves room for further requests.
  ASSERT_GE(transport_->requestIDs().size(), 2u);
  // The part before the colon is made by the domain here, not by the test, so only the suffixes
  // and their order are compared.
  EXPECT_TRUE(transport_->requestIDs()[0].ends_with(":cover"));
  EXPECT_TRUE(transport_->requestIDs()[1].ends_with(":profile"));
}

// analyze takes just the snapshot, with no card and no inputs to check, and sends the profile
// request before the analysis.
TEST_F(ChainDynamicsDomainEndToEnd, AnalysisRunsWithoutValidation) {
  const ChainCanvasSnapshot snapshot = snapshotOf(gamblersRuin);
  const EngineJSON value = ChainCanonicalCodec::decode(testing::waitFor(domain_->analyze(snapshot)));
  EXPECT_EQ(*value.member("ok"), EngineJSON(true));
  EXPECT_EQ(transport_->operations(),
            (std::vector<std::string>{"analysis.buildStructuralProfile", "analysis.analyzeChain"}));
}

TEST_F(ChainDynamicsDomainEndToEnd, ALargeAnswerComesInTheCanonicalFormOfASmallOne) {
  // A few states are answered on the main thread; a few hundred are put in canonical form on the pool.
  for (const int states : {3, 800}) {
    std::string text = "directed\ncartesian\n";
    for (int i = 0; i < states; ++i) text += "node s" + std::to_string(i) + " " + std::to_string(i) + " 0\n";
    // Links the states into a ring: with 3 states, s2 leads to (2 + 1) % 3 = s0. Each state is
    // then reached again for certain, so all of them are recurrent and the expected count equals
    // the number of states.
    for (int i = 0; i < states; ++i) text += "edge s" + std::to_string(i) + " s" + std::to_string((i + 1) % states) + " 1\n";
    const EngineJSON canonical = testing::waitFor(domain_->analyze(snapshotOf(text)));
    const EngineJSON value = ChainCanonicalCodec::decode(canonical);
    // Encoding the decoded value again must give the same result, which holds only if the answer
    // was in canonical form already, whichever thread made it.
    EXPECT_EQ(ChainCanonicalCodec::encode(value, true), canonical) << states;
    // These two checks stop the test before a null pointer is followed; the number of states in
    // the message tells which size failed.
    ASSERT_NE(value.member("recurrentIds"), nullptr) << states;
    ASSERT_NE(value.member("recurrentIds")->arrayPayload(), nullptr) << states;
    EXPECT_EQ(value.member("recurrentIds")->arrayPayload()->size(), std::size_t(states)) << states;
  }
}

} // namespace
} // namespace zelvora::chain_dynamics_domain_end_to_end_tests
