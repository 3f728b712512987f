/*
 * Reduces samples to a percentile or maximum, and reads the process's own processor time and
 * memory from the system.
 */
#include "ViewsBenchStatistics.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <string>

namespace ViewsBenchStatistics {

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // For 10 samples and p = 95, ceil(9.5) gives rank 10, the largest; p = 0 gives rank 0, which the
  // clamp lifts to 1.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double maximum(const std::vector<double>& samples) { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }

double processCPUMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

namespace {

double statusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  // The value follows the label in kB; stod skips the blanks and stops at the unit, so 204800 kB
  // returns 200.
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
  return 0;
}

}  // namespace

double residentMB() { return statusMB("VmRSS:"); }

double peakResidentMB() { return statusMB("VmHWM:"); }

}  // namespace ViewsBenchStatistics
