#pragma once
// The native exact kernel: answers one text request (power, evolve, solve, mix) over FLINT's
// integer and rational matrices and returns the response text. Runs on the caller's thread,
// one request at a time, and keeps nothing between requests.

#include <functional>
#include <string>

// Receives progress fractions during power and mix requests with the progress flag.
using native_kernel_report = std::function<void(double)>;
// Consulted between steps; whatever it throws stops the computation.
using native_kernel_checkpoint = std::function<void()>;

// The response text ("ok 0 ...", "none 0", or "error <reason>", each ending in a line feed).
// Throws Invalid_argument "Native FLINT primitive cannot be reentered" for a nested request,
// and rethrows, after cleaning up, whatever the report or checkpoint function threw.
// The request is taken over and let go as soon as its operands are read, before the work.
std::string native_kernel_request(std::string request, const native_kernel_report& report,
                                  const native_kernel_checkpoint& checkpoint);

// The version of the FLINT library the kernel runs on.
std::string native_kernel_version();

bool native_kernel_busy();
