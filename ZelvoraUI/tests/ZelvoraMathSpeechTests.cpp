// Formulas read out in words, as a screen reader says them: the forms the program typesets.
#include <gtest/gtest.h>

#include "Math/ZelvoraMathSpeech.hpp"

namespace zelvora_math_speech_tests {
namespace {

TEST(ZelvoraMathSpeech, ReadsTheFormsTheProgramTypesets) {
  const struct {
    const char* latex;
    const char* spoken;
  } cases[] = {
      {"\\mathbb{E}_A[\\tau_A^+] = \\frac{7}{4}", "Expected return time to A equals 7/4"},
      {"\\mathbb{E}_{i}[\\tau_{i}^{+}] = 1.75", "Expected return time to i equals 1.75"},
      {"\\mathbb{E}_B\\left[\\tau_{C}\\right] = \\frac{5}{3}", "Expected hitting time of C from B equals 5/3"},
      {"\\mathbb{P}(X_1 = B)", "Probability of X sub 1 equals B"},
      {"\\pi_A = \\tfrac{1}{3}", "Pi sub A equals 1/3"},
      {"\\mu_0", "Mu sub 0"},
      {"P^{3}", "P to the power 3"},
      {"\\frac{1 - p}{2}", "The fraction 1 minus p over 2,"},
      {"t_{\\mathrm{mix}}(\\varepsilon) \\le 2", "t sub mix epsilon is at most 2"},
      {"\\text{no return cycle}", "No return cycle"},
      {"x", "x"},
      // The catalogue's questions and the blank a calculator's answer goes in.
      {"\\mathbb{P}_A(\\tau_C < \\tau_D) \\kern0.18181818181818182em\\underline{?}",
       "Probability of tau sub C is less than tau sub D from A ?"},
      {"\\mathbb{E}_i[\\tau_A] = \\underline{\\hspace{1.6em}}", "Expected hitting time of A from i equals blank"},
      {"\\bar{x} \\mkern-3mu + \\hat{p}", "x bar plus p hat"},
      {"\\left[\\;\\begin{matrix}\\frac{1}{2} & \\frac{1}{2} \\\\ 1 & 0\\end{matrix}\\;\\right]",
       "a matrix of 2 rows and 2 columns; row 1, column 1: 1/2, column 2: 1/2; row 2, column 1: 1, column 2: 0"},
  };
  for (const auto& entry : cases) EXPECT_EQ(ZelvoraMathSpeech::spoken(entry.latex).toStdString(), entry.spoken) << entry.latex;
}

// A matrix whose rows and columns are states reads each entry after its row's and column's names.
TEST(ZelvoraMathSpeech, AMatrixOfStatesReadsEachEntryByItsStates) {
  EXPECT_EQ(ZelvoraMathSpeech::spoken("P = \\begin{bmatrix} 0.5 & 0.5 \\\\ 0 & 1 \\end{bmatrix}", {"A", "B"}, {"A", "B"}).toStdString(),
            "P equals a matrix of 2 rows and 2 columns; row A, column A: 0.5, column B: 0.5; row B, column A: 0, column B: 1");
}

}  // namespace
}  // namespace zelvora_math_speech_tests
