/*
 * Feeds request lines to the worker's dispatcher in process and compares the printed answers with
 * exact text. Each line is parsed, executed against a table of runs that lives as long as the
 * session, and printed, so a later request sees what earlier ones created, advanced or disposed
 * of. Other tests call the value builders, the packed index encoder and the event writers
 * directly, and hold streamed text against the text of the whole canonical value. Run IDs count up
 * from simulation-run-1 in a fresh state, which the literal IDs in the requests rely on.
 */
#include "simulation_worker/simulation_worker_api.hpp"
#include "simulation_worker/configuration_events.hpp"
#include "simulation_worker/snapshot_events.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace simulation_worker_api_test {
namespace {

using tembry_test::s;
using tembry_test::q;
using tembry_test::num;
using tembry_test::big;
using tembry_test::arr;
using tembry_test::obj;
using tembry_test::transition;
using tembry_test::three_state_configuration;
using tembry_test::request;
using tembry_test::worker;

// Runs request lines in one worker state, as the worker loop would with no input arriving.
struct session {
  // Kept across answers, so the order of a test's requests matters. Tests also reach into it, to
  // look up a run in the table or to set the byte total of the visit counts.
  Simulation_worker_api::runs state = Simulation_worker_api::create();

  // The response is built with the request document's allocator, so it has to be printed before
  // that document goes out of scope; callers get text, never a JSON value.
  std::string answer(const std::string& line) {
    Json_text::document request;
    // parse gives a true value on failure and a false one on success.
    if (Json_text::parse(line, request)) return "not JSON";
    auto& a = request.GetAllocator();
    auto response = Simulation_worker_api::execute_cooperatively_yojson(
        state, [] { return false; }, nullptr, request, a);
    return Json_text::print(response);
  }
  // `outcome` of the response, printed.
  std::string outcome(const std::string& line) {
    // Parses the printed answer again and takes the field without a check, so the line must be one
    // that gets a response object. Whatever stands beside the outcome, such as an advance's
    // cancelled and completedSteps, is lost here; tests of those use answer().
    Json_text::document d;
    Json_text::parse(answer(line), d);
    return Json_text::print(*Json_text::field(d, "outcome"));
  }
};

// The text of an outcome whose operation threw: the code sits among the error's own fields, as a
// canonical string. The arguments go in unescaped, so they must not hold quotes or backslashes,
// and the order of the keys counts because answers are compared as text.
std::string threw(const std::string& name, const std::string& code, const std::string& message) {
  return R"({"kind":"threw","error":{"kind":"error","constructorName":")" + name + R"(","name":")" + name +
         R"(","message":")" + message + R"(","ownFields":[["code",{"$type":"string","value":")" + code + R"("}]]}})";
}

// The plainer outcome, with no constructor name and the code directly in the error. The tests
// below expect it for faults in the envelope and for internal errors, while bad operation
// arguments are expected to throw.
std::string failed(const std::string& code, const std::string& message) {
  return R"({"kind":"failed","error":{"code":")" + code + R"(","message":")" + message + R"("}})";
}

// A bare member without braces; the cases put it after an opening brace to write an envelope by
// hand.
const std::string protocol = R"("protocol":"zelvora-chain-simulation-worker/v1")";

TEST(SimulationWorkerApi, EnvelopeChecksAnswerFailedOutcomesInOrder) {
  struct envelope_case {
    std::string line, expected;
  };
  // Beyond the first two cases, each envelope is right up to the field it is refused for. The
  // third also names an operation that does not exist, yet its kind is reported, so the kind is
  // checked earlier. A requestId or operation that is a nonempty string is echoed even in a
  // refusal; an empty requestId, an operation of 7 and a request that is no object give null
  // instead.
  std::vector<envelope_case> cases = {
      {"[1]", R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":null,"operation":null,"outcome":)" +
                  failed("invalid_request", "Simulation worker request must be an object.") + "}"},
      {R"({"protocol":"other","kind":"execute","requestId":"r","operation":"simulation.snapshot","arguments":[]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"simulation.snapshot","outcome":)" +
           failed("unsupported_protocol",
                  "Simulation worker request protocol must be zelvora-chain-simulation-worker/v1.") + "}"},
      {"{" + protocol + R"(,"kind":"run","requestId":"r","operation":"x","arguments":[]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"x","outcome":)" +
           failed("invalid_request_kind", "Simulation worker request kind must be execute.") + "}"},
      {"{" + protocol + R"(,"kind":"execute","requestId":"","operation":"simulation.snapshot","arguments":[]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":null,"operation":"simulation.snapshot","outcome":)" +
           failed("invalid_request_id", "Simulation worker requestId must be a nonempty string.") + "}"},
      {"{" + protocol + R"(,"kind":"execute","requestId":"r","operation":7,"arguments":[]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":null,"outcome":)" +
           failed("invalid_operation", "Simulation worker operation must be a nonempty string.") + "}"},
      {"{" + protocol + R"(,"kind":"execute","requestId":"r","operation":"simulation.run","arguments":[]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"simulation.run","outcome":)" +
           failed("unknown_operation", "Unknown simulation worker operation: simulation.run.") + "}"},
      {"{" + protocol + R"(,"kind":"execute","requestId":"r","operation":"simulation.snapshot"})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"simulation.snapshot","outcome":)" +
           failed("invalid_arguments", "Simulation worker arguments must be an array of canonical values.") + "}"},
      {"{" + protocol + R"(,"kind":"execute","requestId":"r","operation":"simulation.snapshot","arguments":[{"$type":"strange"}]})",
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"simulation.snapshot","outcome":)" +
           failed("invalid_arguments", "Unknown canonical value type: strange") + "}"},
      // An advance answers its flags in front even when the run is unknown.
      {request("r", "simulation.advance", {s("simulation-run-9"), num("1")}),
       R"({"cancelled":false,"completedSteps":0,"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"r","operation":"simulation.advance","outcome":)" +
           threw("RangeError", "unknown_simulation_run", "Unknown or disposed simulation run: simulation-run-9.") + "}"},
  };
  // One session takes all the lines, so a refused request must not disturb the answers after it.
  session w;
  for (const auto& c : cases) EXPECT_EQ(w.answer(c.line), c.expected) << c.line;
}

TEST(SimulationWorkerApi, OperationArgumentsAreCheckedWithTheirCodes) {
  // Builds a create request from a valid chain of two states with some fields changed, so that a
  // case shows only what is wrong with it. A nonempty text replaces the field's value, an empty
  // one removes the field, and an unknown name is added at the end: {"seed", ""} gives a
  // configuration without a seed.
  auto with = [](const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"stateIds", arr({s("a"), s("b")})},
        {"transitions", arr({transition("ab", "a", "b", q("1", "1")), transition("ba", "b", "a", q("1", "1"))})},
        {"startingDistribution", arr({obj({{"stateId", s("a")}, {"probability", q("1", "1")}}),
                                      obj({{"stateId", s("b")}, {"probability", q("0", "1")}})})},
        {"seed", big("7")}};
    for (const auto& [name, v] : changes) {
      bool replaced = false;
      for (auto& f : fields)
        if (f.first == name) {
          replaced = true;
          // Empty text only marks the field here; the filter below leaves it out, so the loop
          // never erases from the vector it is walking.
          if (v.empty())
            f.second.clear();
          else
            f.second = v;
        }
      // An unknown name joins the same list, so a later change in the same call can still replace
      // it.
      if (!replaced) fields.emplace_back(name, v);
    }
    // Keeps the fields in their first order, whichever of them were changed.
    std::vector<std::pair<std::string, std::string>> kept;
    for (auto& f : fields)
      if (!f.second.empty()) kept.push_back(f);
    return request("c", "simulation.create", {obj(kept)});
  };
  struct op_case {
    std::string line, expected;
  };
  // The number of arguments is checked before their content: an advance with only "x" is refused
  // for its count. In this table a wrong form throws a TypeError, and a value of the right form
  // but outside its range or sum a RangeError: the number 7 as a seed is the first, the bigint
  // 2^64 the second. Positions in messages start at zero, so "transition 2" is the third entry.
  // The start listed as b, a sums to one and is still refused, because its order must follow
  // stateIds.
  std::vector<op_case> cases = {
      {request("c", "simulation.create", {}),
       threw("TypeError", "invalid_simulation_arguments", "Simulation operation requires exactly 1 argument.")},
      {request("c", "simulation.dispose", {s("x"), s("y")}),
       threw("TypeError", "invalid_simulation_arguments", "Simulation operation requires exactly 1 argument.")},
      {request("c", "simulation.advance", {s("x")}),
       threw("TypeError", "invalid_simulation_arguments", "Simulation operation requires exactly 2 arguments.")},
      {request("c", "simulation.create", {s("x")}),
       threw("TypeError", "invalid_simulation_configuration", "Simulation configuration must be an object.")},
      {with({{"seed", ""}}), threw("TypeError", "invalid_simulation_configuration", "Simulation configuration requires seed.")},
      {with({{"seed", num("7")}}),
       threw("TypeError", "invalid_simulation_seed", "Simulation seed must be an unsigned 64-bit bigint.")},
      {with({{"seed", big("18446744073709551616")}}),
       threw("RangeError", "invalid_simulation_seed", "Simulation seeds must be unsigned 64-bit integers.")},
      {with({{"stateIds", arr({})}}), threw("TypeError", "invalid_simulation_states", "Simulation stateIds must be a nonempty array.")},
      {with({{"stateIds", arr({s("a"), s("a")})}}),
       threw("TypeError", "invalid_simulation_states", "Simulation state IDs must be unique.")},
      {with({{"stateIds", arr({s("a"), s("")})}}),
       threw("TypeError", "invalid_simulation_states", "Simulation state IDs must be nonempty strings.")},
      {with({{"transitions", s("x")}}),
       threw("TypeError", "invalid_simulation_transitions", "Simulation transitions must be an array.")},
      {with({{"transitions", arr({transition("ab", "a", "b", q("1", "1")), transition("ba", "b", "a", q("1", "1")),
                                  transition("bb", "b", "b", num("0"))})}}),
       threw("TypeError", "invalid_simulation_transition", "Simulation transition 2 requires an exact rational probability.")},
      {with({{"transitions", arr({transition("ab", "a", "b", q("1", "1")), transition("", "b", "a", q("1", "1"))})}}),
       threw("TypeError", "invalid_simulation_transition", "Simulation transition 1 requires a nonempty edgeId.")},
      {with({{"transitions", arr({transition("e", "a", "b", q("1", "1")), transition("e", "b", "a", q("1", "1"))})}}),
       threw("TypeError", "invalid_simulation_transition", "Simulation transition edge identities must be unique: e.")},
      {with({{"transitions", arr({transition("ab", "a", "b", q("1", "2")), transition("ba", "b", "a", q("1", "1"))})}}),
       threw("RangeError", "invalid_simulation_chain",
             "Transition matrix entries must be nonnegative and every row must sum exactly to one.")},
      {with({{"startingDistribution", arr({obj({{"stateId", s("b")}, {"probability", q("0", "1")}}),
                                           obj({{"stateId", s("a")}, {"probability", q("1", "1")}})})}}),
       threw("TypeError", "invalid_simulation_starting_distribution",
             "The resolved starting distribution must use exact probabilities and graph-ordered state IDs.")},
      {with({{"startingDistribution", arr({obj({{"stateId", s("a")}, {"probability", q("1", "2")}}),
                                           obj({{"stateId", s("b")}, {"probability", q("0", "1")}})})}}),
       threw("RangeError", "invalid_simulation_starting_distribution", "Distribution must be nonnegative and sum exactly to one.")},
      {request("c", "simulation.snapshot", {s("")}),
       threw("TypeError", "invalid_simulation_run_id", "Simulation runId must be a nonempty string.")},
  };
  session w;
  for (const auto& c : cases) EXPECT_EQ(w.outcome(c.line), c.expected) << c.line;
}

TEST(SimulationWorkerApi, RunIdsCountUpAndDisposedRunsAreGone) {
  session w;
  // Uses outcome() and a search, because only the runId within the created value matters here.
  auto created = w.outcome(request("1", "simulation.create", {three_state_configuration()}));
  EXPECT_NE(created.find(R"(["runId",{"$type":"string","value":"simulation-run-1"}])"), std::string::npos);
  // A failed create consumes no number.
  w.outcome(request("2", "simulation.create", {s("x")}));
  // Dispose answers true just once; repeating it for the same ID throws the same error as a
  // snapshot of the run that is gone.
  EXPECT_EQ(w.outcome(request("3", "simulation.dispose", {s("simulation-run-1")})), R"({"kind":"returned","value":{"$type":"boolean","value":true}})");
  EXPECT_EQ(w.outcome(request("4", "simulation.snapshot", {s("simulation-run-1")})),
            threw("RangeError", "unknown_simulation_run", "Unknown or disposed simulation run: simulation-run-1."));
  EXPECT_EQ(w.outcome(request("5", "simulation.dispose", {s("simulation-run-1")})),
            threw("RangeError", "unknown_simulation_run", "Unknown or disposed simulation run: simulation-run-1."));
  // Numbers are not given out again: the disposed run keeps 1 and the failed create took none, so
  // this run is number 2.
  auto second = w.outcome(request("6", "simulation.create", {three_state_configuration()}));
  EXPECT_NE(second.find("simulation-run-2"), std::string::npos);
}

TEST(SimulationWorkerApi, AdvanceCountsAreSafeIntegersAndHugeResultsAreRefusedUpFront) {
  session w;
  w.answer(request("1", "simulation.create", {three_state_configuration()}));
  // The one refusal that all the bad counts below share, whether the type, the sign, a fraction or
  // the size is wrong.
  const std::string refused = threw("RangeError", "invalid_simulation_advance_count",
                                    "Simulation advance count must be a nonnegative safe integer supported by this runtime.");
  struct count_case {
    std::string count;
    bool accepted;
  };
  // A count must be a canonical number, so the bigint 5 and the string 5 are refused though their
  // value would do. 9007199254740992 is 2^53, one above the largest safe integer. Negative zero
  // counts as zero.
  for (const auto& c : std::vector<count_case>{{big("5"), false}, {num("5"), true}, {num("0"), true}, {num("-0"), true},
                                               {num("9007199254740992"), false}, {num("-1"), false}, {num("0.5"), false},
                                               {num("NaN"), false}, {s("5"), false}}) {
    // Accepted counts really advance the run: 5, 0 and -0 leave it at time 5, which the snapshots
    // below rely on.
    auto outcome = w.outcome(request("a", "simulation.advanceWithoutEvents", {s("simulation-run-1"), c.count}));
    // For an accepted count this only shows that the outcome is not this refusal; the value
    // returned is not looked at.
    EXPECT_EQ(outcome == refused, !c.accepted) << c.count << " " << outcome;
  }
  // The largest count is accepted as a count, but its edge indices could never be held.
  auto huge = w.answer(request("h", "simulation.advanceEdgeIndices", {s("simulation-run-1"), num("9007199254740991")}));
  // The flags stand outside the outcome, so the whole answer is searched. Zero completed steps
  // shows that the refusal came before the walk began.
  EXPECT_NE(huge.find(R"("cancelled":false,"completedSteps":0)"), std::string::npos) << huge;
  EXPECT_NE(huge.find(R"("code":"simulation_worker_internal_error")"), std::string::npos) << huge;
  auto events = w.answer(request("h", "simulation.advance", {s("simulation-run-1"), num("9007199254740991")}));
  EXPECT_NE(events.find(R"("code":"simulation_worker_internal_error")"), std::string::npos) << events;
  // The run is untouched: the steps taken so far are the 5 accepted above.
  EXPECT_NE(w.outcome(request("s", "simulation.snapshot", {s("simulation-run-1")})).find(R"(["time",{"$type":"bigint","value":"5"}])"),
            std::string::npos);
  // The bounds come from the answer's text: the most steps are accepted, one more is refused
  // up front, before a step is taken, with the most in its sentence; an advance that answers no
  // steps has no bound.
  const Simulator::t& run = w.state.table.at("simulation-run-1");
  // The two operations whose answers grow with the steps. Their bounds differ, since an event
  // takes far more text than a packed index.
  for (const std::string operation : {"simulation.advanceEdgeIndices", "simulation.advance"}) {
    const auto most = Simulation_worker_api::max_answer_steps(run, operation);
    ASSERT_TRUE(most) << operation;
    // Floors that catch a bound gone needlessly small. An index is four bytes, or 16/3 characters
    // of base64, so 4 GiB of text has room for about 3 * 2^28 indices, well above 2^28.
    EXPECT_GT(*most, operation == "simulation.advance" ? 1u << 20 : 1u << 28) << operation;
    // Calls the size check alone, since sending the request would take all those steps. The
    // request with one step more can be sent, because it is refused before any step.
    EXPECT_NO_THROW(Simulation_worker_api::check_advance_size(run, operation, static_cast<long long>(*most)));
    const std::string over = std::to_string(*most + 1);
    EXPECT_EQ(w.outcome(request("o", operation, {s("simulation-run-1"), num(over)})),
              failed("simulation_worker_internal_error", "Simulation advance of " + over +
                                                             " steps cannot be returned in one response of at most 4 GiB; "
                                                             "request at most " + std::to_string(*most) + " steps at a time."))
        << operation;
  }
  EXPECT_EQ(Simulation_worker_api::max_answer_steps(run, "simulation.advanceWithoutEvents"), std::nullopt);
  // Still time 5, so neither refusal of one step too many moved the run.
  EXPECT_NE(w.outcome(request("s", "simulation.snapshot", {s("simulation-run-1")})).find(R"(["time",{"$type":"bigint","value":"5"}])"),
            std::string::npos);
}

// Live runs are bounded by the memory their visit counts may take, checked before a run is made
// and given back when one is disposed of.
TEST(SimulationWorkerApi, LiveRunsAreBoundedByTheirVisitCounts) {
  session w;
  w.answer(request("1", "simulation.create", {three_state_configuration()}));
  // With a single live run, the total is that run's share.
  const std::uint64_t one_run = w.state.visit_count_bytes;
  // A run is charged the most its counts could ever take, worked out from its three states, and
  // not what they hold now; the charge therefore need not change while the run advances.
  EXPECT_EQ(one_run, Visit_counts::t::most_bytes(3));
  // As if the live runs held nearly all that is allowed: one more run does not fit.
  w.state.visit_count_bytes = Simulation_worker_api::max_visit_count_bytes - one_run + 1;
  // The total is set so that one more run overshoots by a single byte: (max - one_run + 1) +
  // one_run = max + 1.
  EXPECT_EQ(w.outcome(request("2", "simulation.create", {three_state_configuration()})),
            failed("simulation_worker_internal_error",
                   "Simulation worker's live runs would hold more than 4 GiB of visit counts; dispose of a run before "
                   "creating another."));
  // The refused run never entered the table, so only the first is left.
  EXPECT_EQ(w.state.table.size(), 1u);
  w.answer(request("3", "simulation.dispose", {s("simulation-run-1")}));
  // Dispose takes off exactly what create added: (max - one_run + 1) - one_run. A different amount
  // would make the total drift as runs come and go.
  EXPECT_EQ(w.state.visit_count_bytes, Simulation_worker_api::max_visit_count_bytes - 2 * one_run + 1);
  // Now the same create fits, as it brings the total to max - one_run + 1. Its number is 2, so the
  // create refused for memory used up none.
  EXPECT_NE(w.outcome(request("4", "simulation.create", {three_state_configuration()})).find("simulation-run-2"),
            std::string::npos);
}

TEST(SimulationWorkerApi, PackedBlocksAreLittleEndianStandardBase64) {
  // The length is given because the bytes begin with zeros, and a string made from the literal
  // alone would end at the first. They are the indices 0, 1 and 258, low byte first: 258 is 0x0102
  // and so reads 02 01 00 00.
  EXPECT_EQ(Simulation_worker_api::base64_encode(std::string("\0\0\0\0\1\0\0\0\2\1\0\0", 12)), "AAAAAAEAAAACAQAA");
  struct base64_case {
    std::string bytes, text;
  };
  // Covers each remainder of the length by three: one byte left over gives two padding signs, two
  // give one, none gives none. The last case has bytes above 0x7f, which go wrong if char is
  // extended with its sign, and its text has the slash of the standard alphabet, where the URL
  // form has an underscore.
  for (const auto& c : std::vector<base64_case>{{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                                                {"\xff\xfe", "//4="}})
    EXPECT_EQ(Simulation_worker_api::base64_encode(c.bytes), c.text);
  // The same three indices as above, now inside the object a response carries, with the encoding's
  // name and the count beside the data.
  auto block = Simulation_worker_api::value_of_packed_edge_indices({0, 1, 258});
  Json_text::document d;
  EXPECT_EQ(Json_text::print(Canonical_value::to_json(block, d.GetAllocator())),
            R"({"$type":"object","fields":[["encoding",{"$type":"string","value":"uint32-le-base64-v1"}],["count",{"$type":"number","value":"3"}],["data",{"$type":"string","value":"AAAAAAEAAAACAQAA"}]]})");
}

TEST(SimulationWorkerApi, PackedTextIsTheBase64OfTheIndicesBytesAcrossPieces) {
  // Counts about the pieces' edges, with indices whose four bytes all differ.
  const std::size_t piece = Packed_edge_indices::t::piece_indices;
  // Small counts try every remainder of the byte length by three; the others end just before, at
  // and after a piece's edge, and the last one runs into a third piece.
  for (std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5}, piece - 1, piece,
                            piece + 1, piece + 2, 2 * piece + 4}) {
    Packed_edge_indices::t packed;
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
      // The cast keeps the low 32 bits of the product. For i = 1 the index is 2654435761, or
      // 0x9E3779B1, whose bytes are appended below as B1 79 37 9E.
      const auto index = static_cast<std::uint32_t>(i * 2654435761u);
      packed.push_back(index);
      // Shifts pick the bytes, low one first, so the expected text does not depend on the byte
      // order of the machine running the test.
      for (int b = 0; b < 4; ++b) bytes += static_cast<char>(index >> (8 * b));
    }
    // The reference encodes all the bytes in one go, with the encoder that the test above checks
    // against known texts.
    const std::string expected = Simulation_worker_api::base64_encode(bytes);
    EXPECT_EQ(packed.text(), expected) << count;
    std::string pieces;
    std::size_t calls = 0;
    // The view is copied at once, so the test does not need a piece's text to outlive the call.
    packed.write_text([&](std::string_view text) {
      pieces += text;
      ++calls;
    });
    // Joined without any repair, the pieces must equal the text encoded at once. Padding may
    // therefore appear only at the very end, which holds only if every piece but the last covers a
    // multiple of three bytes.
    EXPECT_EQ(pieces, expected) << count;
    // Rounds up: count = piece gives one call and piece + 1 gives two, so a full last piece is not
    // followed by an empty call.
    EXPECT_EQ(calls, (count + piece - 1) / piece) << count;
  }
}

// A run on states and edges whose IDs a writer must escape, two weights, a point-mass start.
Simulation_worker_api::runs escaped_run() {
  // These literals hold JSON escapes, not the characters themselves: the first reaches the parser
  // as a, backslash, quote, b and becomes a, quote, b. The run's IDs thus contain a quote, a
  // backslash, a line feed and a control byte, and a writer has to escape them again.
  const std::vector<std::string> ids = {"a\\\"b", "c\\\\d", "e\\nf\\u0001", "\u00fc\u2192"};
  std::vector<std::string> states, transitions, start;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    states.push_back(s(ids[i]));
    // Each state goes on to the next with 1/3 and stays with 2/3, so every row sums to one, as
    // create demands.
    transitions.push_back(transition("t" + std::to_string(i), ids[i], ids[(i + 1) % ids.size()], q("1", "3")));
    transitions.push_back(transition("u\\t" + std::to_string(i), ids[i], ids[i], q("2", "3")));
    start.push_back(obj({{"stateId", s(ids[i])}, {"probability", q(i == 0 ? "1" : "0", "1")}}));
  }
  Json_text::document config;
  EXPECT_FALSE(Json_text::parse(obj({{"stateIds", arr(states)}, {"transitions", arr(transitions)},
                                     {"startingDistribution", arr(start)}, {"seed", big("18446744073709551615")}}),
                                config));
  // The run lives in the table of the state returned. Callers keep that state in a local variable
  // for as long as they hold references to the run or its configuration.
  Simulation_worker_api::runs state = Simulation_worker_api::create();
  // Goes past the request envelope and hands create_run its one argument as a canonical value. The
  // state holds no other run, so callers find this one at the table's beginning.
  Simulation_worker_api::create_run(state, {Canonical_value::of_json(config).value()});
  return state;
}

// Collects what a callback writes to a fresh JSON writer. Both sides of a comparison pass through
// it, so a difference in the text comes from the events and not from the writer's settings. The
// size is taken from the buffer, so the text need not end at a zero byte.
template <class Write>
std::string written(Write&& write) {
  Json_text::text_buffer text;
  Json_text::writer writer(text);
  write(writer);
  return std::string(text.GetString(), text.GetSize());
}

// The snapshot written straight from a run hands a writer the events of its canonical value,
// before and after the first step.
TEST(SimulationWorkerApi, SnapshotEventsWriteTheSnapshotsValue) {
  Simulation_worker_api::runs state = escaped_run();
  Simulator::t& run = state.table.begin()->second;
  // Both rounds use the same run: the first compares it untouched, the second after seven steps.
  for (long long steps : {0, 7}) {
    // The callback ignores what it is handed, as only the run's state matters here. An empty
    // second part is required before going on, since a run that did not advance as asked would
    // compare the wrong moment.
    ASSERT_TRUE(Simulator::advance_in_place(run, static_cast<std::uint64_t>(steps), [](std::size_t) {}).second == std::nullopt);
    // One side streams from the live run, the other first builds a snapshot and its whole value
    // tree. Equal text means that the order of the fields, the number forms and the escapes all
    // agree.
    EXPECT_EQ(written([&](auto& w) { Snapshot_events::write(run, w); }),
              written([&](auto& w) { Canonical_value::write(Simulation_worker_api::value_of_snapshot(Simulator::snapshot(run)), w); }))
        << steps << " steps";
  }
}

// The bound on a transition's text holds for every transition, and comes within two bytes of
// the longest.
TEST(SimulationWorkerApi, TransitionTextBoundIsTheLongestTransitionsText) {
  Simulation_worker_api::runs state = escaped_run();
  const Simulator::t& run = state.table.begin()->second;
  const Simulator::configuration& c = Simulator::configuration_of(run);
  // The same step goes to the bound and to each event, so the digits of the step weigh equally on
  // both sides.
  const mpz_class step("123456789012");
  const std::uint64_t bound = Simulation_worker_api::max_transition_text(c, step);
  std::uint64_t longest = 0;
  for (std::size_t e = 0; e < c.transitions.size(); ++e) {
    // Measures the real text, escapes included. The weights 1/3 and 2/3 take equal room, so it is
    // the identities that decide which transition is longest.
    const std::string text =
        written([&](auto& w) { Canonical_value::write(Simulation_worker_api::value_of_transition(Simulator::event_of(run, e, step)), w); });
    longest = std::max<std::uint64_t>(longest, text.size() + 1);  // and the comma after it
  }
  // The bound is held from both sides: it must cover the longest text, and the check after it
  // keeps it from growing loose, which this one alone would allow.
  EXPECT_GE(bound, longest);
  // The loop on the state whose identity needs the most escapes is the longest at every text:
  // the bound leaves room only for a numerator's sign and a digit the step may be counted over.
  EXPECT_LE(bound, longest + 2);
}

// So does the configuration written straight from a run.
TEST(SimulationWorkerApi, ConfigurationEventsWriteTheConfigurationsValue) {
  Simulation_worker_api::runs state = escaped_run();
  // A reference into the run, valid only while the state above is alive.
  const Simulator::configuration& c = Simulator::configuration_of(state.table.begin()->second);
  // Nothing has advanced here, because the configuration is what the run was created from; the
  // steps play no part in it.
  EXPECT_EQ(written([&](auto& w) { Configuration_events::write(c, w); }),
            written([&](auto& w) { Canonical_value::write(Simulation_worker_api::value_of_configuration(c), w); }));
}

// A writer that takes items as texts is handed each item of the configuration's lists as the
// text its events write, escapes included.
TEST(SimulationWorkerApi, ConfigurationItemTextsAreTheTextsOfTheirEvents) {
  Simulation_worker_api::runs state = escaped_run();
  const Simulator::configuration& c = Simulator::configuration_of(state.table.begin()->second);
  // The texts of the weights are made once and passed to both forms of every start entry and
  // transition, so the two are compared on the same weights.
  const auto weights = Configuration_events::texts_of_weights(c);
  // One item serves all the calls, so a text left over from the one before would show up as a
  // mismatch.
  Configuration_events::item_text item;
  // Clears the shared item, lets the caller fill it and returns a copy, because the next use
  // overwrites what item.text() shows.
  const auto text = [&](auto&& make) {
    item.clear();
    make(item);
    return std::string(item.text());
  };
  for (std::size_t i = 0; i < c.state_ids.size(); ++i) {
    // State IDs need no weights; a start entry, checked next, joins an ID to its probability and
    // so takes them.
    EXPECT_EQ(text([&](auto& t) { t.state_id(c, i); }), written([&](auto& w) { Configuration_events::write_state_id(c, i, w); }));
    EXPECT_EQ(text([&](auto& t) { t.start_entry(c, i, weights); }),
              written([&](auto& w) { Configuration_events::write_start_entry(c, i, weights, w); }));
  }
  for (std::size_t e = 0; e < c.transitions.size(); ++e)
    EXPECT_EQ(text([&](auto& t) { t.transition(c, e, weights); }),
              written([&](auto& w) { Configuration_events::write_transition(c, e, weights, w); }));
  // A visit count as the snapshot's value lists it, once the walk has visited some states.
  Simulator::t& run = state.table.begin()->second;
  // Nine steps over four states must enter some state at least three times, so the counts compared
  // are not all zero. c is still used after this, so advancing has to leave the configuration in
  // place.
  ASSERT_TRUE(Simulator::advance_in_place(run, 9, [](std::size_t) {}).second == std::nullopt);
  const Canonical_value::t snapshot = Simulation_worker_api::value_of_snapshot(Simulator::snapshot(run));
  // Finds the visit counts by position, as the last field of the snapshot; a field added after
  // them would make this line read the wrong one. The list is a reference into snapshot, which
  // therefore has to stay a named variable.
  const auto& listed = snapshot.as<Canonical_value::Object>()->fields.back().second.as<Canonical_value::Array>()->items;
  // Stops the test on a mismatch, as the loop below indexes the list by state.
  ASSERT_EQ(listed.size(), c.state_ids.size());
  // Entry i of the list belongs to state i of the configuration, so this also checks that the
  // counts are listed in the order of the states.
  for (std::size_t i = 0; i < c.state_ids.size(); ++i)
    EXPECT_EQ(text([&](auto& t) { t.visit_count(c, i, run.visits); }), written([&](auto& w) { Canonical_value::write(listed[i], w); }));
}

}  // namespace
}  // namespace simulation_worker_api_test
