// The real program: command line, the worker loop's ordering, cancellation and progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "compatibility/json_text.hpp"
#include "simulation_worker/tembry.hpp"
#include "support.hpp"

namespace tembry_program_test {
namespace {

using tembry_test::s;
using tembry_test::num;
using tembry_test::three_state_configuration;
using tembry_test::request;
using tembry_test::cancel;
using tembry_test::worker;
using tembry_test::q;
using tembry_test::big;
using tembry_test::arr;
using tembry_test::obj;
using tembry_test::transition;

// A member of a response line, printed compactly ("" when absent).
std::string field(const std::string& line, std::initializer_list<const char*> path) {
  Json_text::document d;
  // parse gives back an error when it fails, so true means failure. The line itself is returned,
  // which makes a failed expectation show what the program wrote.
  if (Json_text::parse(line, d)) return "not JSON: " + line;
  const Json_text::value* v = &d;
  for (const char* name : path) {
    v = Json_text::field(*v, name);
    if (!v) return "";
  }
  // The value is printed as JSON, so strings keep their quotes: expectations read "returned" with
  // the quotes included, while numbers such as 8 stand bare.
  return Json_text::print(*v);
}

// The canonical object's field, printed.
std::string canonical_field(const std::string& object_json, const std::string& name) {
  // object_json must be a tagged object, whose "fields" hold [name, value] pairs. It is no use on
  // the outer response line, whose members are plain JSON; field reads those.
  Json_text::document d;
  Json_text::parse(object_json, d);
  for (const auto& pair : (*Json_text::field(d, "fields")).GetArray())
    if (pair[0].GetString() == name) return Json_text::print(pair[1]);
  return "";
}

std::string advance_result(const std::string& line) { return field(line, {"outcome", "value"}); }

TEST(TembryProgram, CommandLine) {
  struct cli_case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const std::string capabilities =
      R"({"cancellation":"completed-step-boundary","progress":true,"protocol":"zelvora-chain-simulation-worker/v1","kind":"capabilities","apiVersion":1,"operations":["simulation.create","simulation.advance","simulation.advanceWithoutEvents","simulation.advanceEdgeIndices","simulation.snapshot","simulation.configuration","simulation.dispose"],"transport":"canonical-json","statefulRuns":true,"rngAlgorithm":"splitmix64-v1"})"
      "\n";
  const std::string usage = "Usage: Tembry [--worker|--validate]\n";
  // The two options exclude each other, and refusals put the usage on the error output with status
  // 2. With no argument, as with --worker, the program reads requests; finish closes its input
  // before any is sent, so it ends with status 0 and no output.
  for (const auto& c : std::vector<cli_case>{{{"--validate"}, 0, capabilities, ""},
                                             {{"--validate", "--worker"}, 2, "", usage},
                                             {{"--help"}, 2, "", usage},
                                             {{}, 0, "", ""},
                                             {{"--worker"}, 0, "", ""}}) {
    worker w(c.arguments);
    std::string out, err;
    EXPECT_EQ(w.finish(&out, &err), c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

TEST(TembryProgram, EightStepsGiveThePackedWalkAndThreeThreeTwoGiveTheSame) {
  // Seed 42 from a: low bits of successive outputs pick a→a, a→a, a→b, b→c, c→a, a→b, b→a, a→a.
  const std::string packed = R"({"$type":"object","fields":[["encoding",{"$type":"string","value":"uint32-le-base64-v1"}],["count",{"$type":"number","value":"8"}],["data",{"$type":"string","value":"AQAAAAEAAAAAAAAAAgAAAAQAAAAAAAAAAwAAAAEAAAA="}]]})";
  // The visits are a six times, b twice and c once: nine for eight steps, because the start is
  // counted. In edge positions that walk is 1, 1, 0, 2, 4, 0, 3, 1.
  const std::string state = R"({"$type":"object","fields":[["time",{"$type":"bigint","value":"8"}],["initialStateId",{"$type":"string","value":"a"}],["currentStateId",{"$type":"string","value":"a"}],["lastTransition",{"$type":"object","fields":[["step",{"$type":"bigint","value":"8"}],["edgeId",{"$type":"string","value":"aa"}],["fromStateId",{"$type":"string","value":"a"}],["toStateId",{"$type":"string","value":"a"}],["probability",{"$type":"rational","numerator":"1","denominator":"2"}]]}],["visitCounts",{"$type":"array","items":[{"$type":"object","fields":[["stateId",{"$type":"string","value":"a"}],["count",{"$type":"bigint","value":"6"}]]},{"$type":"object","fields":[["stateId",{"$type":"string","value":"b"}],["count",{"$type":"bigint","value":"2"}]]},{"$type":"object","fields":[["stateId",{"$type":"string","value":"c"}],["count",{"$type":"bigint","value":"1"}]]}]}]]})";
  worker whole;
  whole.send_line(request("1", "simulation.create", {three_state_configuration()}));
  // The first run a program creates is expected to be named simulation-run-1, so the request can
  // be sent before the create has been answered.
  whole.send_line(request("2", "simulation.advanceEdgeIndices", {s("simulation-run-1"), num("8")}));
  EXPECT_EQ(field(whole.read_line(), {"outcome", "kind"}), R"("returned")");
  std::string eight = whole.read_line();
  EXPECT_EQ(field(eight, {"cancelled"}), "false");
  EXPECT_EQ(field(eight, {"completedSteps"}), "8");
  EXPECT_EQ(canonical_field(advance_result(eight), "edgeIndices"), packed);
  EXPECT_EQ(canonical_field(advance_result(eight), "state"), state);
  EXPECT_EQ(canonical_field(advance_result(eight), "startTime"), R"({"$type":"bigint","value":"0"})");

  // A second program starts with no runs, so the same seed and the same run name apply and just
  // the splitting differs.
  worker parts;
  parts.send_line(request("1", "simulation.create", {three_state_configuration()}));
  parts.read_line();
  std::string data, last;
  std::vector<std::string> start_times;
  // Counts of three are chosen with care: three indices of four bytes are 12 bytes, a multiple of
  // three, so these blocks end without base64 padding. Split elsewhere, say 4 + 4, the first
  // block's text would carry padding and could not simply be joined to the next.
  for (const char* count : {"3", "3", "2"}) {
    parts.send_line(request("r", "simulation.advanceEdgeIndices", {s("simulation-run-1"), num(count)}));
    last = parts.read_line();
    start_times.push_back(field(canonical_field(advance_result(last), "startTime"), {"value"}));
    // Each piece is printed with its quotes, which is why the expected text has a pair of quotes
    // where two blocks meet.
    data += field(canonical_field(canonical_field(advance_result(last), "edgeIndices"), "data"), {"value"});
  }
  // Each advance starts at the time where the one before it ended, so the start times are the
  // running sums of the counts.
  EXPECT_EQ(start_times, (std::vector<std::string>{R"("0")", R"("3")", R"("6")"}));
  EXPECT_EQ(canonical_field(advance_result(last), "state"), state);
  // 3 + 3 + 2 indices: the base64 of each block decodes to the same bytes as the single block.
  EXPECT_EQ(data, R"("AQAAAAEAAAAAAAAA""AgAAAAQAAAAAAAAA""AwAAAAEAAAA=")");
  EXPECT_EQ(whole.finish(), 0);
}

TEST(TembryProgram, CancelRightBehindAnAdvanceStopsItBeforeItsFirstStep) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  // Both lines go in one short write, so the cancel is already in the pipe when the advance is
  // read. The count, 2^53 − 1, is far too large to be walked to its end, so an answer arriving at
  // all depends on the cancel.
  w.send(request("2", "simulation.advanceWithoutEvents", {s("simulation-run-1"), num("9007199254740991")}) + "\n" +
         cancel("2", "simulation.advanceWithoutEvents") + "\n");
  std::string response = w.read_line();
  EXPECT_EQ(field(response, {"cancelled"}), "true");
  EXPECT_EQ(field(response, {"completedSteps"}), "0");
  // A cancelled advance is an ordinary result that reports its completed steps, not an error.
  EXPECT_EQ(field(response, {"outcome", "kind"}), R"("returned")");
  // A cancel for nothing running is never answered.
  w.send_line(cancel("2", "simulation.advanceWithoutEvents"));
  std::string rest;
  // finish reads to the end of the output, so an empty rest shows that the stray cancel got no
  // line, not just that none had come yet.
  EXPECT_EQ(w.finish(&rest), 0);
  EXPECT_EQ(rest, "");
}

TEST(TembryProgram, LinesArrivingDuringAnAdvanceWaitTheirTurn) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send_line(request("long", "simulation.advance", {s("simulation-run-1"), num("1000000")}, true));
  // Waiting for the first progress line makes sure the long advance is running before more lines
  // are sent; otherwise they might all be read before it began.
  std::string first = w.read_line();
  EXPECT_EQ(field(first, {"kind"}), R"("progress")");
  EXPECT_EQ(field(first, {"value", "completedSteps"}), "1");
  EXPECT_EQ(field(first, {"value", "targetSteps"}), "1000000");
  // A snapshot request, a deferred advance cancelled while it waits, then the running advance's cancel.
  w.send(request("snap", "simulation.snapshot", {s("simulation-run-1")}) + "\n" +
         request("later", "simulation.advance", {s("simulation-run-1"), num("5")}) + "\n" +
         cancel("later", "simulation.advance") + "\n" + "not json\n" + cancel("long", "simulation.advance") + "\n");
  std::string line;
  // Starts at one because the first progress line was read above. With one line a step, the final
  // count must equal the completed steps.
  long long progress_lines = 1;
  while (field(line = w.read_line(), {"kind"}) == R"("progress")") ++progress_lines;
  EXPECT_EQ(field(line, {"requestId"}), R"("long")");
  EXPECT_EQ(field(line, {"cancelled"}), "true");
  EXPECT_EQ(field(line, {"completedSteps"}), std::to_string(progress_lines));
  // Waiting lines are answered in the order they came, after the running advance. The snapshot's
  // time equals the steps that advance completed, so the partial walk was kept in the run.
  std::string snapshot = w.read_line();
  EXPECT_EQ(field(snapshot, {"requestId"}), R"("snap")");
  EXPECT_EQ(canonical_field(field(snapshot, {"outcome", "value"}), "time"),
            R"({"$type":"bigint","value":")" + std::to_string(progress_lines) + R"("})");
  // This cancel arrived while another advance was running, yet it applies to the waiting one. That
  // one still gets its answer in its turn, with no step taken.
  std::string later = w.read_line();
  EXPECT_EQ(field(later, {"requestId"}), R"("later")");
  EXPECT_EQ(field(later, {"cancelled"}), "true");
  EXPECT_EQ(field(later, {"completedSteps"}), "0");
  std::string bad = w.read_line();
  // The unreadable line keeps its place in the order too; having no identity to give back, it is
  // answered with null.
  EXPECT_EQ(field(bad, {"outcome", "error", "code"}), R"("invalid_json")");
  EXPECT_EQ(field(bad, {"requestId"}), "null");
  EXPECT_EQ(w.finish(), 0);
}

TEST(TembryProgram, ProgressLinesComeOnePerStepBeforeTheResponse) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send_line(request("p", "simulation.advance", {s("simulation-run-1"), num("5")}, true));
  for (int k = 1; k <= 5; ++k) {
    std::string line = w.read_line();
    EXPECT_EQ(field(line, {"kind"}), R"("progress")");
    EXPECT_EQ(field(line, {"requestId"}), R"("p")");
    EXPECT_EQ(field(line, {"value", "completedSteps"}), std::to_string(k));
    EXPECT_EQ(field(line, {"value", "targetSteps"}), "5");
  }
  // The sixth line must be the response: a progress line too many would have no completedSteps at
  // its top level and fail here.
  std::string response = w.read_line();
  EXPECT_EQ(field(response, {"completedSteps"}), "5");
  EXPECT_EQ(field(response, {"cancelled"}), "false");
  EXPECT_EQ(w.finish(), 0);
}

TEST(TembryProgram, EndOfInputCancelsTheRunningAdvanceAndAnswersTheRest) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send(request("long", "simulation.advanceWithoutEvents", {s("simulation-run-1"), num("9007199254740991")}, true) +
         "\n");
  // One progress line proves that the advance has begun, so the end of input meets it running.
  EXPECT_EQ(field(w.read_line(), {"kind"}), R"("progress")");
  // The last line has no newline and is still answered, after the cancelled advance.
  w.send(request("snap", "simulation.snapshot", {s("simulation-run-1")}));
  std::string rest;
  // The rest may hold a great many progress lines before the response, so it is taken whole and
  // searched instead of being read line by line.
  EXPECT_EQ(w.finish(&rest), 0);
  auto response_at = rest.find(R"("kind":"response","requestId":"long")");
  // The position is the starting point of the last search, so the test must stop here if it was
  // not found.
  ASSERT_NE(response_at, std::string::npos);
  EXPECT_NE(rest.find(R"({"cancelled":true,)"), std::string::npos);
  // Searching from the long advance's response onward checks the order as well: an answer to the
  // snapshot written earlier would not be found.
  EXPECT_NE(rest.find(R"("requestId":"snap")", response_at), std::string::npos);
}

// No line is too long to be read: a line of 70 MB is answered as what it holds.
TEST(TembryProgram, LongLinesAreReadWhole) {
  worker w;
  w.send_line(std::string(70 << 20, 'x'));
  std::string answer = w.read_line();
  EXPECT_EQ(field(answer, {"outcome", "error", "code"}), R"("invalid_json")");
  // The refusal must be for the content, a run of x, and not mention the length. The create after
  // it shows that the reader ended the line at the right place.
  EXPECT_EQ(field(answer, {"outcome", "error", "message"}).find("longer"), std::string::npos) << answer;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  EXPECT_EQ(field(w.read_line(), {"requestId"}), R"("1")");
  EXPECT_EQ(w.finish(), 0);
}

// A line nesting deeper than 1000 levels is refused where it passes the bound, short or long,
// its argument's nesting counted from the line's own two levels; the next line is answered.
TEST(TembryProgram, LinesNestingTooDeeplyAreRefusedWhereTheyPassTheBound) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const auto snapshot = [](const std::string& argument) { return request("r", "simulation.snapshot", {argument}); };
  const std::string prefix = snapshot("");
  // With an empty argument the line ends in "]}", so the argument would begin two bytes before its
  // end.
  const std::size_t argument_at = prefix.size() - 2;  // the argument's first byte
  std::string objects;
  // Each opening is five bytes long, so the 1001st brace stands at offset 5 × 1000.
  for (int i = 0; i < 1100; ++i) objects += R"({"a":)";
  // The trailing spaces make this line longer than 1 MiB, so the bound is also tested inside a
  // create's configuration that arrives as a long line.
  const std::string deep_create =
      request("c", "simulation.create", {obj({{"stateIds", arr({s("a")})}, {"more", nested(1100)}})}) +
      std::string((std::size_t{1} << 20) + 4096, ' ');
  const auto refused = [](std::size_t offset) {
    return R"("JSON parse error at offset )" + std::to_string(offset) + R"(: Nesting deeper than 1000 levels.")";
  };
  const std::string arguments_refused = R"("Canonical values must be tagged objects.")";
  struct row { std::string line, message; };
  // The request object and its arguments list are two levels, so 998 brackets reach exactly 1000
  // and pass the parser, to be refused as an argument. With 999 the last opening bracket is level
  // 1001, 998 bytes into the argument. In deep_create five levels surround the brackets: the
  // request, the arguments, the tagged object, its fields and the pair. The 996th bracket is
  // therefore the first too deep, at offset 995 within them.
  const std::vector<row> rows = {
      {snapshot(nested(997)), arguments_refused},
      {snapshot(nested(998)), arguments_refused},
      {snapshot(nested(999)), refused(argument_at + 998)},
      {objects + "1" + std::string(1100, '}'), refused(5 * 1000)},
      {std::string(std::size_t{3} << 20, '[') + " x", refused(1000)},  // past 1 MiB, read as it arrives
      {deep_create, refused(deep_create.find(std::string(1100, '[')) + 995)},
  };
  worker w;
  for (const row& r : rows) {
    w.send_line(r.line);
    EXPECT_EQ(field(w.read_line(), {"outcome", "error", "message"}), r.message) << r.line.substr(0, 120);
  }
  // A good request after the refusals must still be answered, so none of them left part of its
  // line behind or ended the loop.
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  EXPECT_EQ(field(w.read_line(), {"outcome", "kind"}), R"("returned")");
  EXPECT_EQ(w.finish(), 0);
}

// A large chain's create answers its configuration's lists and its visit counts a block of
// items at a time, the blocks made side by side: every item comes once, in its place, as the
// request listed it.
TEST(TembryProgram, LargeCreatesAnswerTheirListsAsSent) {
  const int n = 9000;  // more items in each list than a block holds
  std::vector<std::string> states, transitions, start;
  for (int i = 0; i < n; ++i) {
    const auto id = [](int k) { return "s" + std::to_string(k); };
    // The states form a ring: f goes to the next, b to the previous and l stays, with 1/2 + 1/3 +
    // 1/6 = 1. Adding n before subtracting keeps the index from going negative, so b0 leads to
    // s8999.
    states.push_back(s(id(i)));
    transitions.push_back(transition("f" + std::to_string(i), id(i), id((i + 1) % n), q("1", "2")));
    transitions.push_back(transition("b" + std::to_string(i), id(i), id((i + n - 1) % n), q("1", "3")));
    transitions.push_back(transition("l" + std::to_string(i), id(i), id(i), q("1", "6")));
    start.push_back(obj({{"stateId", s(id(i))}, {"probability", q(i == 0 ? "1" : "0", "1")}}));
  }
  std::vector<std::string> counts;
  // No step has been taken, so the starting state has one visit; the others are expected in the
  // list with zero.
  for (int i = 0; i < n; ++i) counts.push_back(obj({{"stateId", s("s" + std::to_string(i))}, {"count", big(i == 0 ? "1" : "0")}}));
  const std::vector<std::pair<std::string, std::string>> lists = {
      {"stateIds", arr(states)}, {"transitions", arr(transitions)}, {"startingDistribution", arr(start)}};
  worker w;
  w.send_line(request("1", "simulation.create",
                      {obj({lists[0], lists[1], lists[2], {"seed", big("7")}})}));
  const std::string answer = advance_result(w.read_line());
  // An error answer has no value and would leave an empty string here; canonical_field needs an
  // object, so the test stops first.
  ASSERT_EQ(answer.rfind("{", 0), 0u) << answer.substr(0, 200);
  const std::string configuration = canonical_field(answer, "configuration");
  for (const auto& [name, sent] : lists) {
    Json_text::document d;
    // The sent text is parsed and printed by the same functions as the answer, so a difference in
    // spacing cannot fail the comparison.
    ASSERT_FALSE(Json_text::parse(sent, d));
    const std::string answered = canonical_field(configuration, name);
    // EXPECT_TRUE on the comparison, with the size as its message, keeps two huge lists out of the
    // failure text.
    EXPECT_TRUE(answered == Json_text::print(d)) << name << ": " << answered.size() << " bytes answered";
  }
  // So are the new run's visit counts, one a state.
  Json_text::document d;
  ASSERT_FALSE(Json_text::parse(arr(counts), d));
  EXPECT_TRUE(canonical_field(canonical_field(answer, "state"), "visitCounts") == Json_text::print(d));
  EXPECT_EQ(w.finish(), 0);
}

// A long line's zero byte is found wherever it lies, past the part gathered first too, and one
// after the line's feed belongs to the line after it.
TEST(TembryProgram, LongLinesFindTheirZeroBytes) {
  const std::string spaces(std::size_t{3} << 20, ' ');
  // Built by count, because a string made from the literal "\0" would be empty.
  const std::string zero(1, '\0');
  // The first line has its zero byte after 3 MiB of spaces, the second has none, and the third is
  // nothing but a zero byte, directly after the second line's feed. Counting that byte to the
  // second line would give it a wrong message.
  const std::vector<std::string> lines = {"[" + spaces + "\"" + zero + "\"]", "[" + spaces + "1]", zero};
  worker w;
  // All three lines go out in one send, so bytes of a following line can arrive together with the
  // end of a long one.
  w.send(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
  for (const std::string& line : lines) {
    Json_text::document d;
    // The parser run here on the line alone supplies the expected message. The second line parses
    // but is no request, so its answer must be some other refusal that does not speak of a zero.
    const auto error = Json_text::parse(line, d);
    const std::string message = field(w.read_line(), {"outcome", "error", "message"});
    if (error) EXPECT_EQ(message, "\"" + *error + "\"");
    else EXPECT_EQ(message.find("zero"), std::string::npos) << message;
  }
  EXPECT_EQ(w.finish(), 0);
}

// A line with every object's members in ascending order, as the application writes them.
void sort_members(Json_text::value& v) {
  // Arrays keep their order, since the order of states, transitions and [name, value] pairs
  // carries meaning; just the objects inside them are sorted.
  if (v.IsArray())
    for (auto& item : v.GetArray()) sort_members(item);
  if (!v.IsObject()) return;
  for (auto& m : v.GetObject()) sort_members(m.value);
  std::sort(v.MemberBegin(), v.MemberEnd(), [](const auto& a, const auto& b) {
    // Names are compared by bytes over their stated length. In a request this puts "arguments"
    // before "kind" and "operation", so the configuration is met before the line has said that it
    // is a create.
    return std::string_view(a.name.GetString(), a.name.GetStringLength()) <
           std::string_view(b.name.GetString(), b.name.GetStringLength());
  });
}
std::string sorted(const std::string& line) {
  Json_text::document d;
  if (Json_text::parse(line, d)) return "not JSON";
  sort_members(d);
  return Json_text::print(d);
}

// A line longer than the reader gathers first is read as it comes, a create's configuration of
// the usual shape straight into its run: every answer is the one its short form gets, read
// whole, whether the line keeps that shape, leaves it (and where), or is no JSON at all. The
// long form is the line with spaces after it; a line sent with it is answered after it.
TEST(TembryProgram, LongLinesAreAnsweredAsTheirShortForms) {
  const auto config = [](const std::string& states, const std::string& transitions, const std::string& start,
                         const std::string& seed) {
    return obj({{"stateIds", states}, {"transitions", transitions}, {"startingDistribution", start}, {"seed", seed}});
  };
  const std::string states = arr({s("a"), s("b"), s("c")});
  // The three parameters are the places where the cases below spoil a sound chain: the weight of
  // ba, the end of ca and the identity of aa.
  const auto edges = [](const std::string& ba, const std::string& ca_to, const std::string& aa_id) {
    return arr({transition("ab", "a", "b", q("1", "2")), transition(aa_id, "a", "a", q("1", "2")),
                transition("bc", "b", "c", q("1", "3")), transition("ba", "b", "a", ba),
                transition("ca", "c", ca_to, q("1", "1")), transition("cb", "c", "b", q("0", "1"))});
  };
  const std::string chain = edges(q("2", "3"), "a", "aa");
  const auto entry = [](const std::string& id, const std::string& p) { return obj({{"stateId", s(id)}, {"probability", p}}); };
  const std::string start = arr({entry("a", q("1", "1")), entry("b", q("0", "1")), entry("c", q("0", "1"))});
  const auto create = [](const std::string& id, const std::string& argument) {
    return request(id, "simulation.create", {argument});
  };
  const std::string valid = create("1", three_state_configuration());
  std::string unclosed = valid;
  // Removes the bracket that closes the list of transitions, so the JSON breaks after the states
  // and all six edges have been read.
  unclosed.erase(unclosed.find("]}],[\"startingDistribution\""), 1);
  std::string zero = valid;
  // Overwrites the b of the identity "bc", putting a zero byte inside a string in the middle of
  // the transitions.
  zero[zero.find("\"bc\"") + 1] = '\0';
  // A raw string, so the backslashes reach the JSON as escapes: the state's name holds a quote and
  // a letter outside ASCII, and both forms must decode it alike.
  const std::string escaped = R"(x\"y\u00e9)";
  // a's row in rationals past a machine word: summing to one, or just short of it.
  const auto wide = [&](const std::string& stay) {
    // This is 2^70. Staying with 2^70 − 1 parts and leaving with one sums to exactly one, while
    // 2^70 − 3 leaves the row 2 parts short. Both numerators are odd, so the fractions are in
    // lowest terms and the sum is the fault.
    const std::string two70 = "1180591620717411303424";
    return config(states,
                  arr({transition("ab", "a", "b", q("1", two70)), transition("aa", "a", "a", q(stay, two70)),
                       transition("bc", "b", "c", q("1", "3")), transition("ba", "b", "a", q("2", "3")),
                       transition("ca", "c", "a", q("1", "1"))}),
                  start, big("3"));
  };
  // The order of the rows matters: the creates that succeed number the runs, so the first row
  // makes run 1, the second run 2 and the one with escapes run 3, and later rows ask for these by
  // name. A successful create put in between would shift the names. No answers are written down
  // here, since the two programs' answers are compared with each other.
  const std::vector<std::string> lines = {
      sorted(valid),
      valid + "\n" + request("2", "simulation.advanceEdgeIndices", {s("simulation-run-2"), num("50")}),
      request("3", "simulation.configuration", {s("simulation-run-1")}),
      create("4", config(arr({s(escaped), s("b"), s("c")}),
                         arr({transition("t\\n", escaped, "b", q("1", "1")), transition("u", "b", "c", q("1", "1")),
                              transition("v", "c", escaped, q("1", "1"))}),
                         arr({entry(escaped, q("1", "3")), entry("b", q("1", "3")), entry("c", q("1", "3"))}), big("9"))),
      request("5", "simulation.configuration", {s("simulation-run-3")}),
      create("6", config(states, edges(q("2", "3"), "a", "ab"), start, big("1"))),     // a second edge "ab"
      create("7", config(states, edges(q("1", "3"), "a", "aa"), start, big("1"))),     // b's row sums to 2/3
      create("8", config(states, edges(q("2", "3"), "z", "aa"), start, big("1"))),     // an end that is no state
      create("9", config(states, edges(q("4", "6"), "a", "aa"), start, big("1"))),     // a rational not reduced
      create("10", config(arr({s("a"), s("b"), s("a")}), chain, start, big("1"))),     // a state twice
      create("11", config(arr({}), arr({}), arr({}), big("1"))),                        // no states
      create("12", config(states, chain, arr({entry("b", q("0", "1")), entry("a", q("1", "1")), entry("c", q("0", "1"))}),
                          big("1"))),                                                   // the start out of order
      create("13", config(states, chain, arr({entry("a", q("1", "2")), entry("b", q("0", "1")), entry("c", q("0", "1"))}),
                          big("1"))),                                                   // a start summing to 1/2
      create("14", config(states, chain, start, big("18446744073709551616"))),          // a seed past 64 bits
      create("15", config(states, chain, start, num("1"))),                             // a seed that is no bigint
      create("16", obj({{"stateIds", states}, {"transitions", chain}, {"startingDistribution", start}, {"seed", big("1")},
                        {"more", s("x")}})),
      create("16", config(states,
                          arr({transition("ab", "a", "b", q("1", "2")), transition("aa", "a", "a", q("1", "2")),
                               transition("bc", "b", "c", q("1", "3")), transition("ba", "b", "a", q("2", "3")),
                               obj({{"edgeId", s("ca")}, {"fromStateId", s("c")}, {"toStateId", s("a")},
                                    {"probability", q("1", "1")}, {"more", s("x")}})}),
                          start, big("1"))),                                            // a transition with more
      request("17", "simulation.create", {three_state_configuration(), s("x")}),
      request("18", "simulation.snapshot", {three_state_configuration()}),
      request("19", "simulation.create", {std::string(1001, '[') + std::string(1001, ']')}),
      request("19", "simulation.create", {std::string(998, '[') + std::string(998, ']')}),
      create("19", config(states, edges(q("2", "3"), "a", "aa"), start, std::string(997, '[') + std::string(997, ']'))),
      unclosed,
      zero,
      "\xEF\xBB\xBF" + create("20", three_state_configuration()),
      create("21", wide("1180591620717411303423")),
      create("22", wide("1180591620717411303421")),                                     // a row short of one
      "\xBB" + unclosed,
  };
  // Both programs get the same rows in the same order, so their run names and the states of their
  // runs stay in step.
  worker whole, streamed;
  const std::string spaces((std::size_t{1} << 20) + 4096, ' ');
  for (const std::string& line : lines) {
    const auto feed = line.find('\n');
    whole.send_line(line);
    // In a row of two lines the spaces go before the feed, so the first line is the long one and
    // the second comes right behind it in its short form.
    streamed.send_line(feed == std::string::npos ? line + spaces : line.substr(0, feed) + spaces + line.substr(feed));
    // One answer is due for each line in the row. Reading exactly that many keeps the two outputs
    // aligned for the next row.
    for (std::size_t answers = feed == std::string::npos ? 1 : 2; answers > 0; --answers) {
      const std::string expected = whole.read_line();
      // read_line gives an empty string on a timeout or an ended program, and two silent programs
      // would otherwise count as agreeing.
      EXPECT_FALSE(expected.empty()) << line.substr(0, 200);
      EXPECT_EQ(streamed.read_line(), expected) << line.substr(0, 200);
    }
  }
  EXPECT_EQ(whole.finish(), 0);
  EXPECT_EQ(streamed.finish(), 0);
}

}  // namespace
}  // namespace tembry_program_test
