// The eigenvalue operations: defaults, symmetric decompositions and the spectral-gap document.

#include <gtest/gtest.h>

#include <cmath>

#include "compatibility/spectral_compat.hpp"
#include "foundation/invalid_argument.hpp"
#include "../support/example_graphs.hpp"

namespace spectral_compat_test {
namespace {

using namespace test_support;

// Checks the numerical eigenvalue operations: the symmetric decomposition on small matrices and
// the spectral gap on whole chains. The helper matrix builds numeric arrays and lazy_path builds
// chains of chosen length, run yields a document to pick apart, and call yields text that also
// covers thrown errors. Computed eigenvalues are compared within 1e-12, while closed-form values
// and gaps expected to be exact are compared as text.
const std::string decompose = "MarkovChainSpectral.decomposeSymmetricMatrix";
const std::string gap = "MarkovChainAnalysis.analyzeSpectralGap";

double number(const t& v) { return v.as<Canonical_value::Number>()->value.to_double(); }

// Entries are number texts, which lets a case write NaN, Infinity or -0. Rows may differ in
// length, as the ragged-matrix case needs.
t matrix(std::initializer_list<std::initializer_list<const char*>> rows) {
  Canonical_value::Array out;
  for (const auto& row : rows) {
    Canonical_value::Array r;
    for (const char* x : row) r.items.push_back(Num(x));
    out.items.push_back(std::move(r));
  }
  return out;
}

// The lazy walk along a path of n states (holding 1/2 inside, 3/4 at the ends): reversible,
// irreducible and no hypercube.
t lazy_path(int n) {
  // Needs n of at least 2: a lone state would get its 3/4 holding arc and nothing else, so its row
  // would not sum to 1.
  std::vector<std::string> ids;
  std::vector<arc> arcs;
  for (int i = 0; i < n; ++i) ids.push_back("s" + std::to_string(i));
  for (int i = 0; i < n; ++i) {
    // An end has one neighbour, so it holds 3/4 and moves with 1/4; an inner state splits 1/4 +
    // 1/2 + 1/4. Moves are equally likely in both directions, which makes the stationary
    // distribution uniform.
    const bool end = i == 0 || i == n - 1;
    arcs.push_back({ids[i], ids[i], end ? "3/4" : "1/2"});
    if (i > 0) arcs.push_back({ids[i], ids[i - 1], "1/4"});
    if (i + 1 < n) arcs.push_back({ids[i], ids[i + 1], "1/4"});
  }
  return graph(ids, arcs);
}

TEST(SpectralCompat, DefaultsAndDecompositions) {
  EXPECT_EQ(call("MarkovChainSpectral.DEFAULT_MAX_SWEEPS", {}), "#100");
  EXPECT_EQ(call("MarkovChainSpectral.DEFAULT_TOLERANCES", {}),
            "{symmetry:#1e-12,convergence:#1e-14,residual:#1e-10,orthogonality:#1e-10,trace:#1e-10,"
            "stationaryEigenvalue:#1e-10,spectralRange:#1e-10,periodicEigenvalue:#1e-9,endpointCanonicalization:#1e-12}");

  // The eigenvalues are 3 and 1, listed in descending order. A single rotation by 45 degrees makes
  // a symmetric 2×2 matrix with equal diagonal entries diagonal, hence one sweep and one rotation.
  const t d = run(decompose, {matrix({{"2", "1"}, {"1", "2"}})});
  EXPECT_EQ(keys(d), "ok,eigenvalues,eigenvectors,quality");
  EXPECT_NEAR(number(at(d, {"eigenvalues", "0"})), 3, 1e-12);
  EXPECT_NEAR(number(at(d, {"eigenvalues", "1"})), 1, 1e-12);
  EXPECT_EQ(show(at(d, {"quality", "sweeps"})), "#1");
  EXPECT_EQ(show(at(d, {"quality", "rotations"})), "#1");
  EXPECT_EQ(keys(at(d, {"quality"})),
            "converged,sweeps,rotations,maxSweeps,matrixScale,symmetryError,maximumEigenpairResidual,"
            "orthogonalityError,traceError,tolerances");

  // The matrix is refused before any sweep, so there are no eigenpairs and the residual is null
  // rather than 0.
  const t asymmetric = run(decompose, {matrix({{"0", "1"}, {"0", "0"}})});
  EXPECT_EQ(keys(asymmetric), "ok,reason,quality");
  EXPECT_EQ(show(at(asymmetric, {"reason"})), "\"matrix_not_symmetric\"");
  EXPECT_EQ(show(at(asymmetric, {"quality", "sweeps"})), "#0");
  EXPECT_EQ(show(at(asymmetric, {"quality", "maximumEigenpairResidual"})), "null");

  // Options reach the solver.
  const t options = Obj({{"maxSweeps", Num("0")}, {"tolerances", Obj({{"symmetry", Num("2")}})}});
  const t capped = run(decompose, {matrix({{"2", "1"}, {"1", "2"}}), options});
  // Zero sweeps leave the off-diagonal 1 in place, so the solver cannot converge. The quality
  // block still echoes the options it was given.
  EXPECT_EQ(show(at(capped, {"reason"})), "\"eigensolver_nonconvergence\"");
  EXPECT_EQ(show(at(capped, {"quality", "maxSweeps"})), "#0");
  EXPECT_EQ(show(at(capped, {"quality", "tolerances", "symmetry"})), "#2");
  EXPECT_EQ(show(at(run(decompose, {matrix({{"0", "1"}, {"0", "0"}}), options}), {"ok"})), "false");
  // The off-diagonal entries differ by 1, and a symmetry tolerance of 1 lets that through. The
  // negative zero is accepted as an ordinary finite entry.
  EXPECT_EQ(show(at(run(decompose, {matrix({{"0", "1"}, {"0", "-0"}}), Obj({{"tolerances", Obj({{"symmetry", Num("1")}})}})}),
                    {"ok"})),
            "true");
  // A sweep count past the int range still runs to convergence.
  EXPECT_EQ(show(at(run(decompose, {matrix({{"2", "1"}, {"1", "2"}}), Obj({{"maxSweeps", Num("9007199254740991")}})}),
                    {"quality", "sweeps"})),
            "#1");
}

// The matrix rows cover a non-square shape, a ragged one, non-finite entries, an exact rational in
// place of a number and a value that is no array. The sweep limit 9007199254740992 is 2^53, one
// past the largest safe integer. A wrong type for maxSweeps, such as a string, is a RangeError
// too. In the last row the invalid chain wins over the bad options and gives a document.
TEST(SpectralCompat, ArgumentErrors) {
  const std::string matrix_message = "TypeError: Symmetric matrix must be a square array of finite numbers.";
  const std::string tolerance_message = "TypeError: Spectral tolerances must be finite nonnegative numbers.";
  const t ok = matrix({{"1"}});
  struct Case {
    std::string op;
    std::vector<t> args;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {decompose, {matrix({{"1", "2"}})}, matrix_message},
           {decompose, {matrix({{"1", "2"}, {"2"}})}, matrix_message},
           {decompose, {matrix({{"NaN"}})}, matrix_message},
           {decompose, {matrix({{"Infinity"}})}, matrix_message},
           {decompose, {Arr({Arr({Q("1")})})}, matrix_message},
           {decompose, {S("x")}, matrix_message},
           {decompose, {ok, Num("1")}, "TypeError: Spectral options must be an object."},
           {decompose, {ok, Obj({{"maxSweeps", Num("-1")}})}, "RangeError: maxSweeps must be a nonnegative safe integer."},
           {decompose, {ok, Obj({{"maxSweeps", Num("1.5")}})}, "RangeError: maxSweeps must be a nonnegative safe integer."},
           {decompose, {ok, Obj({{"maxSweeps", Num("9007199254740992")}})},
            "RangeError: maxSweeps must be a nonnegative safe integer."},
           {decompose, {ok, Obj({{"tolerances", Num("1")}})}, tolerance_message},
           {decompose, {ok, Obj({{"tolerances", Obj({{"trace", Num("-1")}})}})}, tolerance_message},
           {decompose, {ok, Obj({{"tolerances", Obj({{"trace", Num("Infinity")}})}})}, tolerance_message},
           {decompose, {ok, Obj({{"tolerances", Obj({{"trace", S("0")}})}})}, tolerance_message},
           {gap, {example("C2"), Num("1")}, "TypeError: Spectral options must be an object."},
           {gap, {example("C2"), Obj({{"maxSweeps", S("9")}})}, "RangeError: maxSweeps must be a nonnegative safe integer."},
           {gap, {Obj({}), Num("1")},
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}"},
       }) {
    // The operation and its arguments are added to the message, since the rows share this one
    // line.
    EXPECT_EQ(call(c.op, c.args), c.expected) << c.op << " " << show(Canonical_value::Array{c.args});
  }
  // An unknown tolerance name is ignored; an empty matrix has no eigenvalues.
  EXPECT_EQ(show(at(run(decompose, {ok, Obj({{"tolerances", Obj({{"other", S("x")}})}})}), {"ok"})), "true");
  EXPECT_EQ(show(at(run(decompose, {Arr({})}), {"eigenvalues"})), "[]");
  // Calls the module directly, because an unknown operation name surfaces as a C++ exception and
  // not as an error text.
  EXPECT_THROW(Spectral_compat::invoke("MarkovChainSpectral.other", {}), Invalid_argument);
}

TEST(SpectralCompat, SpectralGapDocuments) {
  const t c2 = run(gap, {example("C2")});
  EXPECT_EQ(keys(c2),
            "ok,status,spectralGap,absoluteSpectralGap,secondEigenvalue,mostNegativeEigenvalue,"
            "absoluteNontrivialEigenvalue,eigenvalues,method,quality,markovTraceError,diagnostics");
  // The one nontrivial eigenvalue is 1/4. It is positive, so both gaps equal 1 − 1/4.
  EXPECT_NEAR(number(at(c2, {"spectralGap"})), 0.75, 1e-12);
  EXPECT_NEAR(number(at(c2, {"absoluteSpectralGap"})), 0.75, 1e-12);
  EXPECT_EQ(show(at(c2, {"method"})), "\"cyclic_jacobi\"");

  const t cycle = run(gap, {uniform_walk({"a", "b", "c", "d", "e", "f"},
                                         {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "f"}, {"f", "a"}})});
  // The eigenvalues of a walk on a 6-cycle are cos(2πk/6), so the second largest is 0.5 and the
  // smallest is −1.
  EXPECT_NEAR(number(at(cycle, {"spectralGap"})), 0.5, 1e-12);
  // Compared as text, so the eigenvalue −1 has to come out as exactly −1; a rounding residue would
  // show here.
  EXPECT_EQ(show(at(cycle, {"absoluteSpectralGap"})), "#0");
  const t fl = run(gap, {example("FL")});
  // The eigenvalues are 1 and −1: the gap is 1 − (−1) = 2, and the absolute gap is 1 − |−1| = 0.
  EXPECT_EQ(show(at(fl, {"spectralGap"})), "#2");
  EXPECT_EQ(show(at(fl, {"absoluteSpectralGap"})), "#0");

  const t q2 = example("Q2");
  const t hinted = run(gap, {q2, Obj({{"structuralProfile", run("MarkovChainAnalysis.buildStructuralProfile", {q2})}})});
  EXPECT_EQ(show(at(hinted, {"method"})), "\"hypercube_closed_form\"");
  // In two dimensions with holding 1/2, each coordinate that enters the eigenvector lowers the
  // eigenvalue by 1/2: 1, then 0.5 twice, then 0.
  EXPECT_EQ(show(at(hinted, {"eigenvalues"})), "[#1,#0.5,#0.5,#0]");
  EXPECT_EQ(show(at(hinted, {"spectralGap"})), "#0.5");
  EXPECT_EQ(show(at(hinted, {"absoluteSpectralGap"})), "#0.5");
  // Only the structure run proves the certificate; the gap's plan reads it from the cache.
  EXPECT_EQ(show(at(hinted, {"diagnostics", "discovery", "entries"})),
            "[{family:\"hypercube_walk\",outcome:\"positive_cache_hit\"}]");

  // Three chains are turned away without a calculation: a single state, a reducible chain and a
  // nonreversible cycle. The single state has its own status trivial_chain, where conductance
  // files the same chain under not_applicable.
  EXPECT_EQ(call(gap, {example("ONE")}),
            "{ok:false,status:\"trivial_chain\",reason:\"trivial_chain\",message:\"A single-state chain has no nontrivial "
            "eigenvalues, so its spectral gaps are undefined.\"}");
  EXPECT_EQ(call(gap, {example("GR")}),
            "{ok:false,status:\"not_applicable\",reason:\"reducible_chain\",message:\"Spectral gap calculation requires an "
            "irreducible chain.\"}");
  EXPECT_EQ(call(gap, {example("DC3")}),
            "{ok:false,status:\"not_applicable\",reason:\"nonreversible_chain\",message:\"Spectral gap calculation "
            "currently supports reversible chains.\"}");

  // One state past the limit of 64. The path meets the other requirements, so size is the sole
  // ground for failure, and the 64-state path below succeeds.
  const t limit = run(gap, {lazy_path(65)});
  EXPECT_EQ(keys(limit), "ok,status,error,message,limit,quality,markovTraceError,diagnostics");
  EXPECT_EQ(show(at(limit, {"error"})), "\"spectral_complexity_limit\"");
  EXPECT_EQ(show(at(limit, {"message"})), "\"This chain exceeds the spectral calculation limit.\"");
  EXPECT_EQ(show(at(limit, {"limit"})), "#64");
  EXPECT_EQ(show(at(limit, {"quality"})), "null");
  EXPECT_EQ(show(at(run(gap, {lazy_path(64)}), {"status"})), "\"success\"");

  // A failed numerical check is a document with its own message.
  const t strict = run(gap, {example("C2"), Obj({{"maxSweeps", Num("0")}})});
  EXPECT_EQ(show(at(strict, {"error"})), "\"eigensolver_nonconvergence\"");
  EXPECT_EQ(show(at(strict, {"message"})), "\"The spectral computation failed its numerical validation.\"");
  // Unlike the complexity-limit document above, this one has no limit key.
  EXPECT_EQ(keys(strict), "ok,status,error,message,quality,markovTraceError,diagnostics");
}

}  // namespace
}  // namespace spectral_compat_test
