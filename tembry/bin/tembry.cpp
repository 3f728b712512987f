/*
 * Passes the arguments after the program name to Tembry::main, returning its status.
 */
#include <string>
#include <vector>

#include "simulation_worker/tembry.hpp"

int main(int argc, char** argv) { return Tembry::main(std::vector<std::string>(argv + 1, argv + argc)); }
