#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "worker/ostrel.hpp"

int main(int argc, char** argv) {
  const int status = Ostrel::main(std::vector<std::string>(argv + 1, argv + argc));
#if defined(__SANITIZE_ADDRESS__)
  return status;  // the leak check runs at exit
#else
  // Once the answers are written, the libraries' destructors (FLINT's and NTL's tables, the
  // standard streams) would only give memory back to a process that is ending, paging in code
  // of their own to do it (about 0.45 MB, a fifth of a small chain's whole analysis).
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}
