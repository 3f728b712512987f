// The yardstick of the worker benchmark: the benchmark's 1000-state chain walked by a plain loop
// with the same generator (SplitMix64) and one exact integer alias table a state (Vose's method
// on the row's integer weights), every visit counted and, with "edges", every step's edge index
// kept as the packed trajectory keeps it. It answers one line, "steps checksum seconds", then
// waits for its input to end, so that its caller can read its memory while it lives.
//
// Usage: plain_walk_reference STEPS [edges]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::uint64_t state = 7;

std::uint64_t next_word() {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Uniform below `bound` by rejection on the low bits, as the engine draws.
std::uint64_t below(std::uint64_t bound, std::uint64_t mask) {
  for (;;) {
    const std::uint64_t v = next_word() & mask;
    if (v < bound) return v;
  }
}

struct column {
  std::uint64_t threshold;  // out of the row's denominator times its width
  std::uint32_t own, alias;  // edge indices
  std::uint32_t own_target, alias_target;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const long long steps = std::atoll(argv[1]);
  const bool keep_edges = argc > 2 && std::strcmp(argv[2], "edges") == 0;
  const auto started = std::chrono::steady_clock::now();
  // Row i: 1/3 to i+1, 1/4 to i-1, 1/6 to 7i+3, 1/4 to itself; over 12: 4, 3, 2, 3.
  const int n = 1000, width = 4;
  const std::uint64_t weights[width] = {4, 3, 2, 3}, denominator = 12;
  std::vector<column> table(static_cast<std::size_t>(n) * width);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t targets[width] = {std::uint32_t((i + 1) % n), std::uint32_t((i + n - 1) % n),
                                          std::uint32_t((i * 7 + 3) % n), std::uint32_t(i)};
    // Vose: each column holds `denominator` units, its own entry's share and the rest aliased.
    std::uint64_t mass[width];
    std::vector<int> small, large;
    for (int k = 0; k < width; ++k) {
      mass[k] = weights[k] * width;
      (mass[k] < denominator ? small : large).push_back(k);
    }
    column* row = &table[static_cast<std::size_t>(i) * width];
    while (!small.empty() && !large.empty()) {
      const int s = small.back(), l = large.back();
      small.pop_back();
      row[s] = {mass[s], std::uint32_t(4 * i + s), std::uint32_t(4 * i + l), targets[s], targets[l]};
      mass[l] -= denominator - mass[s];
      if (mass[l] < denominator) {
        large.pop_back();
        small.push_back(l);
      }
    }
    for (int k : large) row[k] = {denominator, std::uint32_t(4 * i + k), std::uint32_t(4 * i + k), targets[k], targets[k]};
    for (int k : small) row[k] = {denominator, std::uint32_t(4 * i + k), std::uint32_t(4 * i + k), targets[k], targets[k]};
  }
  std::vector<std::uint64_t> visits(n);
  std::vector<std::uint32_t> edges(keep_edges ? static_cast<std::size_t>(steps) : 0);
  std::uint32_t current = static_cast<std::uint32_t>(below(n, 1023));
  ++visits[current];
  std::uint64_t checksum = 0;
  for (long long k = 0; k < steps; ++k) {
    const column& c = table[current * width + below(width, 3)];
    const bool own = below(denominator, 15) < c.threshold;
    current = own ? c.own_target : c.alias_target;
    ++visits[current];
    if (keep_edges) edges[static_cast<std::size_t>(k)] = own ? c.own : c.alias;
  }
  for (int i = 0; i < n; ++i) checksum = checksum * 31 + visits[static_cast<std::size_t>(i)];
  for (std::uint32_t e : edges) checksum += e;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::printf("%lld %llu %.6f\n", steps, static_cast<unsigned long long>(checksum), took.count());
  std::fflush(stdout);
  char rest[256];
  while (std::fread(rest, 1, sizeof rest, stdin) > 0) {
  }
  return 0;
}
