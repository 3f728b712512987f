#pragma once
// Percentiles of a list of milliseconds (nearest rank), and the process's clocks.

#include <vector>

namespace ViewsBenchStatistics {

// The p-th percentile (0 ≤ p ≤ 100) by nearest rank; 0 for no samples.
double percentile(std::vector<double> samples, double p);
double maximum(const std::vector<double>& samples);
// The processor time of every thread of the process, in milliseconds.
double processCPUMs();
// The process's resident memory in megabytes.
double residentMB();
// The most resident memory the process has had, in megabytes.
double peakResidentMB();

}  // namespace ViewsBenchStatistics
