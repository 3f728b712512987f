/*
 * Drives the matrix controller against a chain engine played by the tests, so a request stays open
 * until a test answers it, refuses it or reports progress on it. The fixture loads P for a
 * two-state chain, raises it to powers and reads back what the controller shows, caches and
 * reports. Answers are addressed by the order in which requests were sent: the first load is call
 * 0, the next request call 1. Work that passes through the event loop or the matrix's thread pool
 * is awaited by spinning on a condition, and one helper blocks that pool to hold such work half
 * way.
 */
#include "Tools/ChainMatrixController.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include "Concurrency/FutureFinished.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::chain_matrix_controller_tests {
namespace {

using testing::fixedWidth;

EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

// Holds every chain engine request until the test answers it.
class HeldTransport : public EngineRequestTransport {
public:
  // The promise is shared between this record and the suspended send, so a test can finish it long
  // after the request was made. Both readers need their member to be in the request as a string.
  struct Call {
    EngineJSON request;
    EngineProgressHandler onProgress;
    std::shared_ptr<QPromise<EngineJSON>> promise;
    std::string operation() const { return *request.member("operation")->stringPayload(); }
    std::string requestId() const { return *request.member("requestId")->stringPayload(); }
  };
  std::vector<Call> calls;

  QCoro::Task<EngineJSON> metadata(EngineChannel, std::stop_token) override { co_return EngineJSON(); }
  QCoro::Task<EngineJSON> send(EngineChannel, EngineJSON request, EngineCancellation, EngineProgressHandler onProgress,
                               std::stop_token) override {
    // Started before its future is handed out; the future completes once answer or refuse calls
    // finish().
    auto promise = std::make_shared<QPromise<EngineJSON>>();
    promise->start();
    QFuture<EngineJSON> future = promise->future();
    // Recorded before the first suspension. A QCoro task runs at once up to that point, so a
    // request sent without a detour through the pool is already listed here when the controller
    // returns to the test.
    calls.push_back({std::move(request), std::move(onProgress), promise});
    auto finished = FutureFinished(std::move(future));
    co_return co_await finished;
  }

  // Echoes the id and operation of the call it belongs to, so the frame matches its request. The
  // payload goes in as raw JSON, while kind and member are quoted here, so a string payload has to
  // bring its own quotes.
  EngineJSON frame(const Call& call, const char* kind, const std::string& member, const std::string& payload) const {
    return json(R"({"protocol":"zelvora-chain-worker/v1","kind":")" + std::string(kind) + R"(","requestId":")" + call.requestId() +
                R"(","operation":")" + call.operation() + R"(",")" + member + "\":" + payload + "}");
  }
  // Answers call i with the returned value.
  void answer(std::size_t i, const std::string& value) {
    // at() throws for a call that was never sent, so a wrong index ends the case here instead of
    // reading past the vector.
    calls.at(i).promise->addResult(frame(calls[i], "response", "outcome", R"({"kind":"returned","value":)" + value + "}"));
    calls[i].promise->finish();
  }
  // Answers call i with the engine's refusal, its error document as the engine sends it.
  void refuse(std::size_t i, const std::string& error) {
    // A refusal still completes the request normally: the future gets a result whose outcome is
    // "threw", and no exception is set on the promise.
    calls.at(i).promise->addResult(frame(calls[i], "response", "outcome", R"({"kind":"threw","error":)" + error + "}"));
    calls[i].promise->finish();
  }
  // Runs the handler on the test's own thread and leaves the promise open, so the same call can
  // still be answered afterwards.
  void progress(std::size_t i, const std::string& payload) { calls.at(i).onProgress(frame(calls[i], "progress", "progress", payload)); }
};

// Both parts are JSON strings; matrixFingerprint throws on a bare number in their place, as
// FailuresAndCancellations checks.
std::string rational(const std::string& numerator, const std::string& denominator) {
  return R"({"$type":"rational","numerator":")" + numerator + R"(","denominator":")" + denominator + "\"}";
}
// The items are JSON texts already and are joined unquoted: tagged({"1", "2"}) gives
// {"$type":"array","items":[1,2]}, and nesting one call in another gives rows of cells.
std::string tagged(const std::vector<std::string>& items) {
  std::string text = R"({"$type":"array","items":[)";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "," : "") + items[i];
  return text + "]}";
}
// P = rows (1/2, 1/2) and (0/1, 1/1) as the engine returns it, plain or under "matrix".
const std::string halves = tagged({tagged({rational("1", "2"), rational("1", "2")}), tagged({rational("0", "1"), rational("1", "1")})});
// Built from halves, which has to be initialised first and therefore stands above it.
const std::string transition = R"({"$type":"object","fields":[["matrix",)" + halves + "]]}";
const std::string identity = R"({"$type":"object","fields":[["matrix",)" +
                             tagged({tagged({rational("1", "1"), rational("0", "1")}), tagged({rational("0", "1"), rational("1", "1")})}) + "]]}";

// An n-state answer, plain, in which state i moves to state i + shift (mod n): large enough from
// about fifty states to be read on the pool.
std::string cycle(std::size_t n, std::size_t shift) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::string> cells;
    // With n = 3 and shift = 1, row 0 has its one in column 1, while row 2 wraps round to column
    // (2 + 1) % 3 = 0. Each row has a single one, so two such steps by 1 equal one step by 2.
    for (std::size_t j = 0; j < n; ++j) cells.push_back(j == (i + shift) % n ? rational("1", "1") : rational("0", "1"));
    rows.push_back(tagged(cells));
  }
  return tagged(rows);
}
std::string nested(const std::string& matrix) { return R"({"$type":"object","fields":[["matrix",)" + matrix + "]]}"; }

// Gives posted work a bounded number of turns. It waits for no condition, so it suits checks that
// nothing further happens; for something that must happen, the tests use spinUntil or waitFor.
void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// The matrix's threads kept busy until released; however a case ends, they are let go, as the
// application's end waits for them.
class HeldMatrixThreads {
 public:
  // One task for each thread the pool may run, each blocked on its own copy of the shared future.
  // The tasks also touch holding_, so this object has to outlive them, which the wait in release()
  // ensures.
  HeldMatrixThreads() {
    const std::shared_future<void> released = release_.get_future().share();
    for (int i = 0; i < pool_.maxThreadCount(); ++i)
      pool_.start([released, this] {
        ++holding_;
        released.wait();
      });
  }
  ~HeldMatrixThreads() { release(); }
  // Whether every thread is held.
  bool holding() { return testing::spinUntil([&] { return holding_ == pool_.maxThreadCount(); }); }
  // May be called twice, by the test and again by the destructor; the flag keeps set_value from
  // throwing the second time. Waiting for the pool also covers work the controller queued behind
  // the blocked tasks, so that work has run when this returns.
  void release() {
    if (!released_) release_.set_value();
    released_ = true;
    pool_.waitForDone();
  }

 private:
  // The controller's own pool, not a copy: blocking it is what holds the controller's work back.
  QThreadPool& pool_ = ChainMatrixController::matrixWork();
  std::promise<void> release_;
  std::atomic<int> holding_ = 0;
  bool released_ = false;
};

// The chain stays in A with 1/2, moves to B with 1/2 and never leaves B, which makes its P the
// rows of halves.
struct ChainMatrixControllerTest : ::testing::Test {
  std::shared_ptr<ChainWorkspaceTools> tools = std::make_shared<ChainWorkspaceTools>(fixedWidth);
  ChainWorkspaceSource source{fixedWidth};
  ::ChainCanvasSnapshot chain = source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A 1/2\nedge A B 1/2\nedge B B 1",
                                                     {"fraction", "show", std::nullopt, false});
  // Shared with the engine client, so a test can look at and answer the calls the client makes.
  std::shared_ptr<HeldTransport> transport = std::make_shared<HeldTransport>();
  OstrelClient engine{transport};
  // A fixed id makes the request ids predictable; they carry it in upper case and without braces.
  std::shared_ptr<ChainMatrixController> controller = std::make_shared<ChainMatrixController>(
      tools, [] { return QUuid::fromString(QStringLiteral("{0f8e6a6c-1d2b-4c3d-9e4f-5a6b7c8d9e0f}")); });

  // The index is taken before the request is made, and the answer is given before waiting. The
  // other way round the wait could not end, as nothing else answers the engine.
  void load(const std::string& answer) {
    const std::size_t call = transport->calls.size();
    QCoro::Task<> loading = controller->loadTransitionMatrix(chain, engine);
    transport->answer(call, answer);
    testing::waitFor(std::move(loading));
  }
  // Returns once the answer has landed, whether as a shown power or as an error, and leaves the
  // exponent text as it set it. The asserts end only this helper, not the test that calls it.
  void power(const std::string& exponent, const std::string& answer = halves) {
    controller->setExponentText(exponent);
    const std::size_t call = transport->calls.size();
    controller->calculate(engine);
    // A large matrix's request is written on the pool before it is sent.
    ASSERT_TRUE(testing::spinUntil([&] { return transport->calls.size() > call; }));
    ASSERT_EQ(transport->calls.size(), call + 1);
    transport->answer(call, answer);
    ASSERT_TRUE(testing::spinUntil([&] { return !*controller->isCalculating(); }));
  }
  // Requests still open get an answer, so the coroutines suspended on them can run to their end
  // while the fixture's members exist. Finished ones are skipped, since their answer was already
  // given.
  void TearDown() override {
    for (std::size_t i = 0; i < transport->calls.size(); ++i)
      if (!transport->calls[i].promise->future().isFinished()) transport->answer(i, "null");
    settle();
  }
};

TEST_F(ChainMatrixControllerTest, ExponentTextAcceptsDigitsWithoutALeadingZero) {
  struct Case {
    const char* typed;
    const char* kept;
    std::optional<std::int64_t> requested;
  };
  // Text with a leading zero or a character other than a digit is rejected and the earlier "1"
  // stays. Text of plain digits is kept even when it names no usable exponent: 0, 1000 and the
  // twenty-digit number stay as typed but request nothing, while 1 and 999 are accepted.
  const Case cases[] = {{"007", "1", 1}, {"1.5", "1", 1}, {"-3", "1", 1}, {"", "", std::nullopt}, {"0", "0", std::nullopt},
                        {"1000", "1000", std::nullopt}, {"999", "999", 999}, {"99999999999999999999", "99999999999999999999", std::nullopt}};
  for (const Case& c : cases) {
    // Reset for each case, so that rejected text shows up as "1" and not as what the previous case
    // left behind.
    controller->setExponentText("1");
    controller->setExponentText(c.typed);
    EXPECT_EQ(*controller->exponentText(), c.kept) << c.typed;
    EXPECT_EQ(controller->requestedExponent(), c.requested) << c.typed;
  }
  controller->setExponentText("");
  controller->calculate(engine);
  EXPECT_TRUE(transport->calls.empty());
  EXPECT_FALSE(controller->visibleMatrix());
}

TEST_F(ChainMatrixControllerTest, LoadsPAndCachesItsPowersByFingerprint) {
  load(transition);
  ASSERT_EQ(transport->calls.size(), 1U);
  EXPECT_EQ(transport->calls[0].operation(), "analysis.buildTransitionMatrix");
  EXPECT_EQ(transport->calls[0].requestId(), "native-matrix-transition-0F8E6A6C-1D2B-4C3D-9E4F-5A6B7C8D9E0F");
  EXPECT_EQ(*transport->calls[0].request.member("progress"), EngineJSON(false));
  // Cells are written as numerator/denominator, joined by commas within a row and by semicolons
  // between rows. The whole text is the key by which powers belong to a P.
  EXPECT_EQ(controller->fingerprint(), "1/2,1/2;0/1,1/1");
  ASSERT_TRUE(controller->visibleMatrix());
  // The flag tells the reader where the rows are: true for P, which comes under "matrix", false
  // for a power, which comes plain.
  EXPECT_EQ(*controller->visibleMatrix(), tools->workerMatrixRows(json(transition), true));
  EXPECT_EQ(*controller->error(), "");

  power("5");
  EXPECT_EQ(transport->calls[1].operation(), "analysis.powerRationalMatrix");
  EXPECT_EQ(*transport->calls[1].request.member("progress"), EngineJSON(true));
  // The key is P's fingerprint, then "^" and the exponent. P itself takes no entry, so after one
  // power there is one key.
  EXPECT_EQ(controller->cacheKeys(), std::vector<std::string>{"1/2,1/2;0/1,1/1^5"});
  EXPECT_EQ(*controller->displayedExponent(), 5);
  EXPECT_FALSE(controller->needsCalculation());

  // Exponent 1 is P itself; P^5 again is a cache hit.
  controller->setExponentText("1");
  EXPECT_EQ(*controller->displayedExponent(), 1);
  controller->setExponentText("5");
  EXPECT_TRUE(controller->canCalculate());
  // The call count stays at 2, the load and the first P^5, which shows that the cached matrix was
  // used.
  controller->calculate(engine);
  EXPECT_EQ(transport->calls.size(), 2U);
  EXPECT_EQ(*controller->displayedExponent(), 5);

  // Display choices ask nothing.
  controller->probabilityDisplay() = "fraction";
  controller->stateOrder() = "az";
  EXPECT_EQ(transport->calls.size(), 2U);
}

TEST_F(ChainMatrixControllerTest, NinePowersEvictTheLeastRecentlyUsed) {
  load(transition);
  // Exponents 2 to 10 are nine powers for eight places, so ^2 goes. None is asked for again in
  // between, and the keys run from the oldest, ^3, to the newest, ^10.
  for (int exponent = 2; exponent <= 10; ++exponent) power(std::to_string(exponent));
  const std::vector<std::string> keys = controller->cacheKeys();
  ASSERT_EQ(keys.size(), 8U);
  EXPECT_EQ(keys.front(), "1/2,1/2;0/1,1/1^3");
  EXPECT_EQ(keys.back(), "1/2,1/2;0/1,1/1^10");
}

TEST_F(ChainMatrixControllerTest, ALaterExponentOrAChangedPOutdatesTheRunningPower) {
  load(transition);
  controller->setExponentText("5");
  controller->calculate(engine);
  controller->setExponentText("6");
  // The answer for exponent 5 arrives while the text says 6. It is still a correct power of this P
  // and is cached, but it is not shown: the display remains at exponent 1.
  transport->answer(1, halves);
  ASSERT_TRUE(testing::spinUntil([&] { return !*controller->isCalculating(); }));
  EXPECT_EQ(controller->cacheKeys().size(), 1U);
  EXPECT_EQ(*controller->displayedExponent(), 1);

  // The same P reloaded lets the calculation finish; another P ends it and empties the cache.
  controller->calculate(engine);
  // The calculation for exponent 6 is call 2, this load is call 3 and the next one call 4. That is
  // why the late answer further down goes to call 2.
  load(transition);
  EXPECT_TRUE(*controller->isCalculating());
  load(identity);
  EXPECT_FALSE(*controller->isCalculating());
  EXPECT_TRUE(controller->cacheKeys().empty());
  EXPECT_FALSE(*controller->displayedMatrix());
  transport->answer(2, halves);
  settle();
  EXPECT_TRUE(controller->cacheKeys().empty());
}

TEST_F(ChainMatrixControllerTest, ProgressIsPostedAndTheIndicatorShowsAfterADelay) {
  load(transition);
  controller->setExponentText("3");
  controller->calculate(engine);
  EXPECT_FALSE(*controller->progressVisible());
  // The handler only posts the value, so it is visible after the event loop has run and not
  // straight after this call.
  transport->progress(1, R"({"value":"0.25"})");
  ASSERT_TRUE(testing::spinUntil([&] { return *controller->progress() == 0.25; }));
  EXPECT_TRUE(testing::spinUntil([&] { return *controller->progressVisible(); }));

  // Progress is read from a bare number or from an object whose value is numeric text. Other
  // shapes and unreadable text count as 0 and do not throw.
  for (const auto& [payload, expected] : std::vector<std::pair<std::string, double>>{{"[]", 0}, {"1", 1}, {"0.5", 0.5}, {R"({"value":"x"})", 0}})
    EXPECT_EQ(ChainMatrixController::progressValue(json(payload)), expected) << payload;
}

TEST_F(ChainMatrixControllerTest, APowerTheEngineRefusesLeavesTheEnginesSentence) {
  load(transition);
  controller->setExponentText("999");
  controller->calculate(engine);
  ASSERT_EQ(transport->calls.size(), 2U);
  // The matrix shown stays while the power is calculated.
  EXPECT_TRUE(*controller->isCalculating());
  // Compares the handles and not the cells: what is visible is the very matrix loaded as P.
  EXPECT_EQ(controller->visibleMatrix(), *controller->baseMatrix());
  transport->refuse(1, R"({"constructorName":"RangeError","kind":"error","message":"Exact computation is too large: its matrix )"
                       R"(entries would exceed 8 MiB.","name":"RangeError","ownFields":[]})");
  ASSERT_TRUE(testing::spinUntil([&] { return !*controller->isCalculating(); }));
  // Only the message of the error document is shown, without its name "RangeError".
  EXPECT_EQ(*controller->error(), "Exact computation is too large: its matrix entries would exceed 8 MiB.");
  // The matrix shown before stays.
  ASSERT_TRUE(controller->visibleMatrix());
  EXPECT_EQ(*controller->displayedExponent(), 1);
}

TEST_F(ChainMatrixControllerTest, FailuresAndCancellations) {
  load(transition);
  // Two rows of one cell each parse as a matrix but are not square, so the power fails after its
  // answer arrived and nothing is cached.
  power("4", tagged({tagged({rational("1", "1")}), tagged({rational("1", "1")})}));
  EXPECT_EQ(*controller->error(), "Worker matrix must be square.");
  EXPECT_TRUE(controller->cacheKeys().empty());

  // A cancelled load's answer changes nothing, not even the error.
  QCoro::Task<> loading = controller->loadTransitionMatrix(chain, engine);
  // The engine still answers a cancelled request here, with a different P, so an unchanged
  // fingerprint proves that the answer was dropped.
  controller->cancel();
  transport->answer(2, identity);
  testing::waitFor(std::move(loading));
  EXPECT_EQ(controller->fingerprint(), "1/2,1/2;0/1,1/1");
  EXPECT_EQ(*controller->error(), "Worker matrix must be square.");

  // Cancelling a calculation ends it at once; its late answer changes nothing.
  controller->calculate(engine);
  controller->cancel();
  EXPECT_FALSE(*controller->isCalculating());
  EXPECT_EQ(transport->calls.size(), 4U);
  transport->answer(3, halves);
  settle();
  EXPECT_TRUE(controller->cacheKeys().empty());
  // The fixture holds the one remaining reference: no finished or cancelled coroutine keeps the
  // controller alive.
  EXPECT_EQ(controller.use_count(), 1);

  EXPECT_THROW(ChainMatrixController::matrixFingerprint(json(R"([[{"numerator":1,"denominator":"1"}]])")), ChainSourceError);
  EXPECT_EQ(ChainMatrixController::matrixFingerprint(json("[]")), "");
}

TEST_F(ChainMatrixControllerTest, AMatrixOfAnotherGraphIsNotShownWhileThatGraphLoads) {
  // The chain drawn elsewhere (the same P, another graph text) and another chain (another P).
  const ::ChainCanvasSnapshot moved = source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 3 1\nedge A A 1/2\nedge A B 1/2\nedge B B 1",
                                                           {"fraction", "show", std::nullopt, false});
  const ::ChainCanvasSnapshot other = source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A 1\nedge B B 1",
                                                           {"fraction", "show", std::nullopt, false});
  // The case about another graph with the same P needs the two graph texts to differ; without this
  // check it could pass as a repeat of the first case.
  ASSERT_NE(moved.graphJSON, chain.graphJSON);
  const EngineJSON p = tools->workerMatrixRows(json(transition), true);
  const EngineJSON i = tools->workerMatrixRows(json(identity), true);
  struct Case {
    const char* name;
    const ::ChainCanvasSnapshot* graph;
    std::string answer;  // "" for a failure
    bool shownWhileLoading;
    const EngineJSON* shownAfter;  // nullptr for nothing
    std::size_t cachedAfter;
  };
  // Whether the old matrix stays visible during a load depends on the graph text, while whether
  // the powers stay cached depends on P. The moved chain therefore hides its matrix yet keeps its
  // one power, and the failed load shows nothing but leaves the cache as it was, since no new P
  // replaced the old one.
  const Case cases[] = {
      {"the same graph", &chain, transition, true, &p, 1},
      {"the same P of another graph", &moved, transition, false, &p, 1},
      {"another chain", &other, identity, false, &i, 0},
      {"another chain whose load fails", &other, "", false, nullptr, 1},
  };
  for (const Case& c : cases) {
    // A fresh controller for each row, so that neither the loaded graph nor the cache carries
    // over; the transport and its call count do.
    controller = std::make_shared<ChainMatrixController>(tools);
    load(transition);
    // Puts one power in the cache; going back to exponent 1 then shows P again.
    power("2");
    controller->setExponentText("1");
    ASSERT_EQ(*controller->visibleMatrix(), p) << c.name;

    int announced = 0;
    const Subscription watching = controller->objectWillChange().add([&] { ++announced; });
    const std::size_t call = transport->calls.size();
    // Left unanswered on purpose: the checks up to the answer below see the controller in the
    // middle of a load.
    QCoro::Task<> loading = controller->loadTransitionMatrix(*c.graph, engine);
    EXPECT_EQ(controller->visibleMatrix() != nullptr, c.shownWhileLoading) << c.name;
    EXPECT_EQ(announced > 0, !c.shownWhileLoading) << c.name;
    // Nothing is raised to a power of a P that may be another chain's.
    controller->setExponentText("3");
    EXPECT_EQ(controller->canCalculate(), c.shownWhileLoading) << c.name;
    if (!c.shownWhileLoading) {
      controller->calculate(engine);
      // The one added call is the load itself; calculate sent nothing.
      EXPECT_EQ(transport->calls.size(), call + 1) << c.name;
    }
    controller->setExponentText("1");
    EXPECT_EQ(controller->visibleMatrix() != nullptr, c.shownWhileLoading) << c.name;

    // An empty, untagged array stands for a failed load: the engine answers, but the controller
    // takes no matrix from it and sets an error.
    transport->answer(call, c.answer.empty() ? "[]" : c.answer);
    testing::waitFor(std::move(loading));
    if (c.shownAfter == nullptr) {
      EXPECT_FALSE(controller->visibleMatrix()) << c.name;
      EXPECT_NE(*controller->error(), "") << c.name;
    } else {
      ASSERT_TRUE(controller->visibleMatrix()) << c.name;
      EXPECT_EQ(*controller->visibleMatrix(), *c.shownAfter) << c.name;
      EXPECT_EQ(*controller->error(), "") << c.name;
    }
    // The powers of an unchanged P stay cached.
    EXPECT_EQ(controller->cacheKeys().size(), c.cachedAfter) << c.name;
  }
}

TEST_F(ChainMatrixControllerTest, ALargeAnswerReadOnThePoolShowsWhatOneReadAtOnceShowsAndOnlyTheNewestLoadLands) {
  // P and a power, each as large as to be read on the pool, show as read at once.
  const std::string large = cycle(60, 1);
  load(nested(large));
  ASSERT_TRUE(controller->visibleMatrix());
  EXPECT_EQ(*controller->visibleMatrix(), tools->workerMatrixRows(json(nested(large)), true));
  EXPECT_EQ(controller->fingerprint(), ChainMatrixController::matrixFingerprint(*controller->visibleMatrix()));
  // Moving on by 1 twice is moving on by 2, so this is the true square of the matrix loaded above.
  const std::string squared = cycle(60, 2);
  power("2", squared);
  EXPECT_EQ(*controller->displayedExponent(), 2);
  ASSERT_TRUE(controller->visibleMatrix());
  EXPECT_EQ(*controller->visibleMatrix(), tools->workerMatrixRows(json(squared), false));

  // While a large answer waits to be read (the matrix's threads held busy), a newer load (a small
  // one, read at once) or a cancel supersedes it: what was loaded last stays.
  controller->setExponentText("1");
  // The order of the two passes matters. The first loads the small P over the large one, and the
  // second, which only cancels, expects to find that small P still loaded.
  for (const bool cancelled : {false, true}) {
    HeldMatrixThreads held;
    ASSERT_TRUE(held.holding());
    const std::size_t call = transport->calls.size();
    QCoro::Task<> older = controller->loadTransitionMatrix(chain, engine);
    transport->answer(call, nested(cycle(150, 3)));
    // Lets the answer reach the controller, so that its reading is queued behind the blocked
    // threads before the load is superseded.
    settle();
    // The small load has to finish while every pool thread is blocked, which it can only because
    // its answer is read without the pool.
    if (cancelled) controller->cancel();
    else load(transition);
    held.release();
    testing::waitFor(std::move(older));
    EXPECT_EQ(controller->fingerprint(), "1/2,1/2;0/1,1/1") << cancelled;
    ASSERT_TRUE(controller->visibleMatrix()) << cancelled;
    EXPECT_EQ(*controller->visibleMatrix(), tools->workerMatrixRows(json(transition), true)) << cancelled;
  }

  // A large power cancelled while its request is written (the matrix's threads held busy) is
  // never sent.
  load(nested(large));
  controller->setExponentText("3");
  HeldMatrixThreads held;
  ASSERT_TRUE(held.holding());
  const std::size_t call = transport->calls.size();
  controller->calculate(engine);
  EXPECT_TRUE(*controller->isCalculating());
  controller->cancel();
  // Waits for the queued writing of the request as well; settle() then gives a request that was
  // wrongly kept the chance to be sent, which the call count would show.
  held.release();
  settle();
  EXPECT_EQ(transport->calls.size(), call);
  EXPECT_FALSE(*controller->isCalculating());
  EXPECT_EQ(*controller->displayedExponent(), 1);
}

} // namespace
} // namespace zelvora::chain_matrix_controller_tests
