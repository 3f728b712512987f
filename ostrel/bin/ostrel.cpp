#include <string>
#include <vector>

#include "worker/ostrel.hpp"

int main(int argc, char** argv) {
  return Ostrel::main(std::vector<std::string>(argv + 1, argv + argc));
}
