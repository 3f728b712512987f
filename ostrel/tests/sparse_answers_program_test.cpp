// Whole worker answers, pinned byte for byte by their length and digest: on sparse chains of a
// few hundred to a thousand states, and for the chains of each family under every analysis whose
// way of computing may change (stationary solves, hitting times, Kemeny's constant, powers,
// evolutions, mixing): how a chain is read, analysed and its answer written may change, the
// answer may not.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "compatibility/json_text.hpp"
#include "support/example_graphs.hpp"

namespace sparse_answers_program_test {
namespace {

using namespace test_support;

std::string id(std::size_t i) { return "s" + std::to_string(i); }

std::vector<std::string> ids(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(id(i));
  return out;
}

// The directed cycle of n states from state `first` on: forward, back and stay weights.
void add_cycle(std::vector<arc>& arcs, std::size_t first, std::size_t n, const std::string& forward,
               const std::string& back, const std::string& stay) {
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = first + k;
    arcs.push_back({id(i), id(first + (k + 1) % n), forward});
    arcs.push_back({id(i), id(first + (k + n - 1) % n), back});
    if (!stay.empty()) arcs.push_back({id(i), id(i), stay});
  }
}

// Forward 1/2, back 1/3, stay 1/6: one closed class, not reversible, aperiodic.
t cycle(std::size_t n) {
  std::vector<arc> arcs;
  add_cycle(arcs, 0, n, "1/2", "1/3", "1/6");
  return graph(ids(n), arcs);
}

// A binary tree walk (parent 1/3, each child 1/4, the rest stays): reversible, as every walk on
// a tree is, with a stationary distribution of many different masses.
t tree(std::size_t n) {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < n; ++i) {
    mpq_class stay(1);
    if (i > 0) {
      arcs.push_back({id(i), id((i - 1) / 2), "1/3"});
      stay -= mpq_class(1, 3);
    }
    for (std::size_t child : {2 * i + 1, 2 * i + 2}) {
      if (child >= n) continue;
      arcs.push_back({id(i), id(child), "1/4"});
      stay -= mpq_class(1, 4);
    }
    arcs.push_back({id(i), id(i), stay.get_str()});
  }
  return graph(ids(n), arcs);
}

// A transient path of 100 states draining into two closed classes: an aperiodic cycle of 300
// states and a cycle of 200 states that only moves (forward 2/3, back 1/3), of period 2.
t two_classes() {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < 99; ++i) {
    arcs.push_back({id(i), id(i + 1), "1/2"});
    arcs.push_back({id(i), id(i), "1/4"});
    arcs.push_back({id(i), id(100 + i), "1/4"});
  }
  arcs.push_back({id(99), id(100), "1/2"});
  arcs.push_back({id(99), id(400), "1/2"});
  add_cycle(arcs, 100, 300, "1/2", "1/3", "1/6");
  add_cycle(arcs, 400, 200, "2/3", "1/3", "");
  return graph(ids(600), arcs);
}

// The simple random walk on a side × side grid.
t grid(std::size_t side) {
  std::vector<std::pair<std::string, std::string>> links;
  for (std::size_t v = 0; v < side * side; ++v) {
    if (v % side + 1 < side) links.emplace_back(id(v), id(v + 1));
    if (v + side < side * side) links.emplace_back(id(v), id(v + side));
  }
  return uniform_walk(ids(side * side), links);
}

std::string json(const t& v) {
  Json_text::document d;
  return Json_text::print(Canonical_value::to_json(v, d.GetAllocator()));
}

std::string request(const std::string& operation, const std::vector<t>& arguments) {
  std::string items;
  for (const auto& a : arguments) items += (items.empty() ? "" : ",") + json(a);
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r","operation":")" + operation +
         R"(","arguments":[)" + items + "]}";
}

// 64-bit FNV-1a.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A request line and the length and digest of its answer.
struct Case {
  std::string name, line;
  std::size_t length;
  std::uint64_t digest;
};

TEST(SparseAnswersProgram, WholeAnswersStayTheSame) {
  const t classes = two_classes();
  const std::vector<Case> cases = {
      {"cycle of 1000", request("analysis.analyzeChain", {cycle(1000)}), 571609, 11932923410537772358u},
      {"tree of 600", request("analysis.analyzeChain", {tree(600)}), 359790, 1064656520149875051u},
      {"two closed classes", request("analysis.analyzeChain", {classes}), 295528, 1838354250584581307u},
      {"two closed classes decomposed", request("analysis.analyzeStationaryDecomposition", {classes}), 196764, 13410890307168261411u},
      {"grid 16 x 16 hitting s0", request("analysis.analyzeHittingTimes", {grid(16), Arr({S("s0")})}), 70338, 2784827186805756927u},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  const auto answers = lines(run_program("Ostrel", "--worker", input).out);
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i].rfind(R"({"backendCalls":)", 0), 0u) << cases[i].name;
    EXPECT_NE(answers[i].find(R"("outcome":{"kind":"returned","value":{"$type":"object","fields":[["ok",{"$type":"boolean","value":true}])"),
              std::string::npos)
        << cases[i].name << ": " << answers[i].substr(0, 400);
    EXPECT_EQ(answers[i].size(), cases[i].length) << cases[i].name;
    EXPECT_EQ(digest(answers[i]), cases[i].digest) << cases[i].name;
  }
}

// Ids that the answer's text must escape (a quote, a backslash, control bytes, a zero byte), or
// whose id order is not their bytes' order (a character past U+FFFF against one of the private
// area), in two closed classes with transient states leading into them; the second class has
// states of equal mass.
t escaped_ids() {
  const std::vector<std::string> names = {"q\"uote", "back\\slash", "tab\there", std::string("nul\0byte", 8), "ctl\x01\x1f",
                                          "\u00e9", "\ue000", "\U00010000", "Zeta", "alpha", "a", "b", "c", "d"};
  std::vector<arc> arcs;
  for (std::size_t k = 0; k < 4; ++k) {
    arcs.push_back({names[k], names[(k + 1) % 4], "1/2"});
    arcs.push_back({names[k], names[(k + 3) % 4], "1/3"});
    arcs.push_back({names[k], names[k], "1/6"});
  }
  for (std::size_t k = 0; k < 5; ++k) {
    arcs.push_back({names[5 + k], names[5 + (k + 1) % 5], "1/2"});
    arcs.push_back({names[5 + k], names[5 + (k + 4) % 5], "1/2"});
  }
  for (const arc& a : std::vector<arc>{{names[4], "a", "1/2"}, {names[4], names[5], "1/2"}, {"a", "b", "1"}, {"b", "c", "1/2"},
                                       {"b", names[0], "1/2"}, {"c", "d", "1"}, {"d", "Zeta", "1"}}) {
    arcs.push_back(a);
  }
  return graph(names, arcs);
}

// Ids that order as equals: a lone byte and the character it decodes as, alone and inside a
// longer id, on a lazy cycle.
t equal_order_ids() {
  const std::vector<std::string> names = {"\xe9", "\xc3\xa9", "x\xe9y", "x\xc3\xa9y", "e", "\xc3"};
  std::vector<arc> arcs;
  for (std::size_t k = 0; k < names.size(); ++k) {
    arcs.push_back({names[k], names[(k + 1) % names.size()], "1/2"});
    arcs.push_back({names[k], names[k], "1/2"});
  }
  return graph(names, arcs);
}

TEST(SparseAnswersProgram, AnswersOfIdsThatNeedCareStayTheSame) {
  const t escaped = escaped_ids();
  const std::vector<Case> cases = {
      {"escaped ids", request("analysis.analyzeChain", {escaped}), 11208, 14009657374421890510u},
      {"escaped ids decomposed", request("analysis.analyzeStationaryDecomposition", {escaped}), 7070, 7571246995832947912u},
      {"ids of equal order", request("analysis.analyzeChain", {equal_order_ids()}), 6652, 12423968079693224772u},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  const auto answers = lines(run_program("Ostrel", "--worker", input).out);
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i].size(), cases[i].length) << cases[i].name << ": " << answers[i].substr(0, 600);
    EXPECT_EQ(digest(answers[i]), cases[i].digest) << cases[i].name;
  }
}

// A birth-death chain on n states: up with i/(2n), down with 1/3, the rest held (1 at the top
// and bottom is shared with the hold).
t birth_death(std::size_t n) {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < n; ++i) {
    mpq_class stay(1);
    if (i + 1 < n) {
      const mpq_class up(static_cast<long>(i + 1), static_cast<long>(2 * n));
      arcs.push_back({id(i), id(i + 1), up.get_str()});
      stay -= up;
    }
    if (i > 0) {
      arcs.push_back({id(i), id(i - 1), "1/3"});
      stay -= mpq_class(1, 3);
    }
    arcs.push_back({id(i), id(i), stay.get_str()});
  }
  return graph(ids(n), arcs);
}

// A seeded chain in which every state moves to every state, row i weighted 1 to 9 over its sum.
std::vector<std::vector<mpq_class>> dense_rows(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::vector<mpq_class>> rows(n, std::vector<mpq_class>(n));
  for (auto& row : rows) {
    long sum = 0;
    std::vector<long> weights(n);
    for (auto& w : weights) sum += w = 1 + static_cast<long>(random() % 9);
    for (std::size_t j = 0; j < n; ++j) {
      row[j] = mpq_class(weights[j], sum);
      row[j].canonicalize();
    }
  }
  return rows;
}

t rows_graph(const std::vector<std::vector<mpq_class>>& rows) {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows.size(); ++j)
      if (sgn(rows[i][j]) != 0) arcs.push_back({id(i), id(j), rows[i][j].get_str()});
  return graph(ids(rows.size()), arcs);
}

t rows_matrix(const std::vector<std::vector<mpq_class>>& rows) {
  Canonical_value::Array out;
  for (const auto& row : rows) {
    Canonical_value::Array items;
    for (const auto& q : row) items.items.push_back(Canonical_value::Rational{Exact_rational::t::of_canonical(q)});
    out.items.push_back(std::move(items));
  }
  return out;
}

// The cycle's rows (forward 1/2, back 1/3, stay 1/6) as a matrix.
std::vector<std::vector<mpq_class>> cycle_rows(std::size_t n) {
  std::vector<std::vector<mpq_class>> rows(n, std::vector<mpq_class>(n));
  for (std::size_t i = 0; i < n; ++i) {
    rows[i][(i + 1) % n] += mpq_class(1, 2);
    rows[i][(i + n - 1) % n] += mpq_class(1, 3);
    rows[i][i] += mpq_class(1, 6);
  }
  return rows;
}

// Gambler's ruin on n states: both ends absorbing, inner states up 2/5, down 3/5.
t ruin(std::size_t n) {
  std::vector<arc> arcs = {{id(0), id(0), "1"}, {id(n - 1), id(n - 1), "1"}};
  for (std::size_t i = 1; i + 1 < n; ++i) {
    arcs.push_back({id(i), id(i + 1), "2/5"});
    arcs.push_back({id(i), id(i - 1), "3/5"});
  }
  return graph(ids(n), arcs);
}

// The cycle of n states (n even) that only moves, forward 2/3, back 1/3: period 2.
t periodic(std::size_t n) {
  std::vector<arc> arcs;
  add_cycle(arcs, 0, n, "2/3", "1/3", "");
  return graph(ids(n), arcs);
}

t distribution_at(std::size_t state) { return Arr({Obj({{"stateId", S(id(state))}, {"probability", Q("1")}})}); }

t point_mass(std::size_t n, std::size_t state) {
  Canonical_value::Array out;
  for (std::size_t i = 0; i < n; ++i) out.items.push_back(Q(i == state ? "1" : "0"));
  return out;
}

t number(long x) { return Num(std::to_string(x)); }

std::string with_progress(std::string line) {
  line.insert(line.size() - 1, R"(,"progress":true)");
  return line;
}

TEST(SparseAnswersProgram, EachFamilysAnswersStayTheSame) {
  const t cycle_100 = cycle(100), bd_90 = birth_death(90), bd_15 = birth_death(15), ruin_30 = ruin(30);
  const t dense_40 = rows_graph(dense_rows(40, 1)), dense_12 = rows_graph(dense_rows(12, 2));
  const t periodic_100 = periodic(100), classes = two_classes();
  const t quarter = Q("1/4");
  const std::vector<Case> cases = {
      {"cycle 100 chain", request("analysis.analyzeChain", {cycle_100}), 59209, 7373581050150186876u},
      {"cycle 100 hitting", request("analysis.analyzeHittingTimes", {cycle_100, Arr({S("s0")})}), 29837, 15647200368503111117u},
      {"cycle 100 kemeny", request("analysis.analyzeKemenyConstant", {cycle_100}), 16791, 16391289079803401057u},
      {"cycle 12 mixing", with_progress(request("analysis.analyzeMixingTime", {cycle(12), quarter})), 6330, 11377639976323946512u},
      {"cycle 10 profile", request("analysis.analyzeMixingProfile", {cycle(10), number(6)}), 3634, 13605391089923785117u},
      {"cycle 9 power", with_progress(request("analysis.powerRationalMatrix", {rows_matrix(cycle_rows(9)), number(7)})), 23420, 18122176492932075155u},
      {"cycle 5 power", request("analysis.powerRationalMatrix", {rows_matrix(cycle_rows(5)), number(6)}), 2964, 17514841020004202089u},
      {"cycle 70 evolve", request("matrix.evolveRationalDistribution", {rows_matrix(cycle_rows(70)), point_mass(70, 3), number(9)}), 4160, 2041976226064960316u},
      {"birth-death 90 chain", request("analysis.analyzeChain", {bd_90}), 127450, 14813137238892694381u},
      {"birth-death 90 hitting", request("analysis.analyzeHittingTimes", {bd_90, Arr({S("s89")})}), 34765, 9502962276503025143u},
      {"birth-death 90 kemeny", request("analysis.analyzeKemenyConstant", {bd_90}), 30920, 16988580519972158960u},
      {"birth-death 15 mixing", with_progress(request("analysis.analyzeMixingTime", {bd_15, quarter})), 8758, 11915895060179871857u},
      {"birth-death 15 first passage", request("analysis.analyzeFirstPassageDistributions", {bd_15, Arr({S("s14")}), distribution_at(0), number(12)}), 1251, 3497183712633405733u},
      {"birth-death 15 evolve", request("analysis.evolveStartingDistribution", {bd_15, distribution_at(2), number(11)}), 2675, 4211077888573208962u},
      {"dense 40 chain", request("analysis.analyzeChain", {dense_40}), 59692, 5350032882458128646u},
      {"dense 40 hitting", request("analysis.analyzeHittingTimes", {dense_40, Arr({S("s0"), S("s7")})}), 15943, 6144272212856749647u},
      {"dense 40 kemeny", request("analysis.analyzeKemenyConstant", {dense_40}), 15161, 14738625528189890993u},
      {"dense 12 mixing", with_progress(request("analysis.analyzeMixingTime", {dense_12, Q("1/1000")})), 6316, 7685986811068551691u},
      {"dense 12 profile", request("analysis.analyzeMixingProfile", {dense_12, number(4)}), 4567, 15033522947504709919u},
      {"dense 6 power", request("analysis.powerRationalMatrix", {rows_matrix(dense_rows(6, 3)), number(5)}), 6829, 5086700793368172248u},
      {"dense 10 power", request("analysis.powerRationalMatrix", {rows_matrix(dense_rows(10, 4)), number(3)}), 10798, 15163855404049714030u},
      {"dense 12 evolve", request("matrix.evolveRationalDistribution", {rows_matrix(dense_rows(12, 2)), point_mass(12, 0), number(4)}), 1780, 463991111842995073u},
      {"dense 12 evolve start", request("analysis.evolveStartingDistribution", {dense_12, distribution_at(5), number(3)}), 2565, 14601585324898145398u},
      {"dense 120 chain", request("analysis.analyzeChain", {rows_graph(dense_rows(120, 5))}), 404240, 11187475592621401954u},
      {"dense 120 hitting", request("analysis.analyzeHittingTimes", {rows_graph(dense_rows(120, 6)), Arr({S("s3")})}), 102886, 14253348687341274772u},
      {"tree 150 kemeny", request("analysis.analyzeKemenyConstant", {tree(150)}), 25066, 3413869771058934559u},
      {"ruin 30 chain", request("analysis.analyzeChain", {ruin_30}), 19278, 7769153588095214331u},
      {"ruin 30 hitting", request("analysis.analyzeHittingTimes", {ruin_30, Arr({S("s0"), S("s29")})}), 8442, 12669076301708933243u},
      {"ruin 30 kemeny", request("analysis.analyzeKemenyConstant", {ruin_30}), 445, 11159151145917525843u},
      {"ruin 30 mixing", request("analysis.analyzeMixingTime", {ruin_30, quarter}), 697, 11589629781904630067u},
      {"ruin 30 visit counts", request("analysis.analyzeExpectedVisitCounts", {ruin_30, distribution_at(15), number(8)}), 4673, 1304828828553392787u},
      {"periodic 100 chain", request("analysis.analyzeChain", {periodic_100}), 59209, 3336248725480568865u},
      {"periodic 100 kemeny", request("analysis.analyzeKemenyConstant", {periodic_100}), 16755, 18069949191687744939u},
      {"periodic 100 mixing", request("analysis.analyzeMixingTime", {periodic_100, quarter}), 15492, 15793899749320538140u},
      {"periodic 100 returns", request("analysis.analyzePositiveReturnDistributions", {periodic_100, Arr({S("s0")}), number(10)}), 1157, 1571001302504550849u},
      {"two classes kemeny", request("analysis.analyzeKemenyConstant", {classes}), 445, 11159151145917525843u},
      {"two classes mixing", request("analysis.analyzeMixingTime", {classes, quarter}), 829, 3398884041013234627u},
      {"two classes profile", request("analysis.analyzeMixingProfile", {classes, number(3)}), 457, 4738135969948130812u},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  // An answer is the progress lines a request reports and its response.
  std::vector<std::string> answers(1);
  for (const auto& line : lines(run_program("Ostrel", "--worker", input).out)) {
    answers.back() += line + "\n";
    if (line.find(R"("kind":"response")") != std::string::npos) answers.emplace_back();
  }
  answers.pop_back();
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i].size(), cases[i].length) << cases[i].name << ": " << answers[i].substr(0, 600);
    EXPECT_EQ(digest(answers[i]), cases[i].digest) << cases[i].name;
  }
}

// The chain operations read a plain graph straight off the worker's line; the oracle protocol
// reads every argument as canonical values. Valid and invalid graphs alike, both must answer the
// same.
TEST(SparseAnswersProgram, GraphsReadStraightOffTheLineAnswerAsTheirCanonicalValues) {
  const auto with = [](std::vector<arc> arcs, std::vector<std::string> names) { return graph(names, arcs); };
  const std::vector<std::string> ab = {"a", "b"};
  const std::vector<t> graphs = {
      cycle(70),
      rows_graph(dense_rows(12, 7)),
      with({{"a", "b", "1/2"}, {"a", "a", "1/2"}, {"b", "a", "1"}}, ab),
      with({{"a", "b", "1"}, {"b", "a", "1"}}, {"a", "a"}),           // a repeated id
      with({{"a", "b", "1"}, {"b", "a", "1"}}, {"a", ""}),            // an empty id
      with({{"a", "c", "1"}, {"b", "a", "1"}}, ab),                   // an end no node has
      with({{"a", "b", "abc"}, {"b", "a", "1"}}, ab),                 // a weight that is no number
      with({{"a", "b", "2"}, {"b", "a", "1"}}, ab),                   // a weight above one
      with({{"a", "b", "1/3"}, {"b", "a", "1"}}, ab),                 // a row short of one
      with({{"a", "b", "0.5"}, {"a", "a", "50%"}, {"b", "b", "1"}}, ab),
  };
  const std::string oracle_head = R"({"protocol":"zelvora-chain-diff/v1","requestId":"r","operation":"MarkovChainAnalysis.)";
  std::string worker_input, oracle_input;
  std::size_t count = 0;
  for (const t& g : graphs) {
    const t start = Obj({{"startingDistribution", Arr({Obj({{"stateId", S("a")}, {"probability", Q("1")}})})}});
    const std::vector<std::pair<std::string, std::vector<t>>> calls = {
        {"analyzeChain", {g}},
        {"analyzeHittingTimes", {g, Arr({S("a")})}},
        {"analyzeHittingTimes", {g, Arr({S("b")}), start}},
        {"analyzeKemenyConstant", {g}},
        {"analyzeMixingTime", {g, Q("1/4")}},
        {"analyzeStationaryDecomposition", {g}},
    };
    for (const auto& [operation, arguments] : calls) {
      const std::string line = request("analysis." + operation, arguments);
      worker_input += line + "\n";
      oracle_input += oracle_head + operation + line.substr(line.find(R"(","arguments":)")) + "\n";
      ++count;
    }
  }
  const auto outcomes = [](const std::string& output, const std::string& end) {
    std::vector<std::string> out;
    for (const auto& line : lines(output)) {
      const std::size_t at = line.find(R"("outcome":)");
      out.push_back(at == std::string::npos ? line : line.substr(at, line.size() - at - end.size()));
    }
    return out;
  };
  const auto worker = outcomes(run_program("Ostrel", "--worker", worker_input).out, "}");
  const auto oracle = outcomes(run_program("Ostrel", "", oracle_input).out, R"(,"traces":[]})");
  ASSERT_EQ(worker.size(), count);
  ASSERT_EQ(oracle.size(), count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(worker[i], oracle[i]) << "request " << i;
}

// A refusal that the sizes decide comes before any n × n form is made: the mixing search still
// reports the steps it reaches and compares the first two from the stored entries, but hands
// nothing to the kernel, and a refused power reports no progress on work it does not do.
TEST(SparseAnswersProgram, RefusalsKnownFromTheSizesComeBeforeTheWork) {
  // A 450-state cycle whose weights have 200-bit denominators: P·P would hold 450² entries of
  // about 420 bits, past the 8 MiB bound.
  mpz_class d;
  mpz_ui_pow_ui(d.get_mpz_t(), 3, 127);
  std::vector<arc> arcs;
  add_cycle(arcs, 0, 450, mpq_class(d - 2, 2 * d).get_str(), "1/3", mpq_class(d + 6, 6 * d).get_str());
  const t wide = graph(ids(450), arcs);
  // A 100 × 100 diagonal matrix of 3^-2200: its square would hold 10⁴ entries of about 7,000 bits.
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 3, 2200);
  std::vector<std::vector<mpq_class>> diagonal(100, std::vector<mpq_class>(100));
  for (std::size_t i = 0; i < 100; ++i) diagonal[i][i] = mpq_class(1, big);

  const std::string input = with_progress(request("analysis.analyzeMixingTime", {wide, Q("1/4")})) + "\n" +
                            with_progress(request("analysis.powerRationalMatrix", {rows_matrix(diagonal), number(2)})) +
                            "\n" + request("analysis.analyzeMixingProfile", {wide, number(5)}) + "\n" +
                            request("analysis.evolveStartingDistribution", {wide, distribution_at(0), number(5)}) + "\n";
  const std::string head = R"({"protocol":"zelvora-chain-worker/v1","kind":)";
  const auto step = [&](int k) {
    return head + R"("progress","requestId":"r","operation":"analysis.analyzeMixingTime","progress":{"$type":"object","fields":[["step",{"$type":"number","value":")" +
           std::to_string(k) + R"("}]]}})";
  };
  const auto refused = [&](const std::string& operation) {
    return R"({"backendCalls":0,)" + head.substr(1) + R"("response","requestId":"r","operation":")" + operation +
           R"(","outcome":{"kind":"threw","error":{"kind":"error","constructorName":"RangeError","name":"RangeError","message":"Exact computation is too large: its matrix entries would exceed 8 MiB.","ownFields":[]}}})";
  };
  EXPECT_EQ(lines(run_program("Ostrel", "--worker", input).out),
            (std::vector<std::string>{step(0), step(1), step(2), refused("analysis.analyzeMixingTime"),
                                      refused("analysis.powerRationalMatrix"), refused("analysis.analyzeMixingProfile"),
                                      refused("analysis.evolveStartingDistribution")}));
}

}  // namespace
}  // namespace sparse_answers_program_test
