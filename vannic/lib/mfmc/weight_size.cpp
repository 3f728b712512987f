/*
 * Adds the bit lengths of the common denominator, the longest numerator and the edge count.
 */
#include "mfmc/weight_size.hpp"

#include <algorithm>

namespace Vannic::Weight_size {

std::size_t words(const Graph::t& graph) {
  mpz_class multiple = 1;
  std::size_t numerator_bits = 1;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Exact::t& weight = graph.edge(e).weight;
    mpz_lcm(multiple.get_mpz_t(), multiple.get_mpz_t(), weight.get_den_mpz_t());
    numerator_bits = std::max(numerator_bits, mpz_sizeinbase(weight.get_num_mpz_t(), 2));
  }
  const mpz_class edges = graph.edge_count() + 1;
  const std::size_t bits = mpz_sizeinbase(multiple.get_mpz_t(), 2) + numerator_bits + mpz_sizeinbase(edges.get_mpz_t(), 2);
  // Rounds up to whole words: 3 bits, the least possible, give 66 / 64 = 1, and 65 give 2.
  return (bits + 63) / 64;
}

}  // namespace Vannic::Weight_size
