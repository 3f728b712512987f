#pragma once
// The chains the views benchmark applies, written in the chain text language as a person would
// paste them: lazy random walks on grids, complete digraphs, the hypercube presets and a chain
// whose one node has a very long name.

#include <string>

namespace ViewsBenchChains {

// The lazy walk on a rows × columns grid: each state keeps half its mass and sends the other half
// evenly to its grid neighbours. Nodes stand two units apart.
std::string gridWalk(int rows, int columns);
// Every state sends 1/(n−1) to each other state; no loops. The states stand on a grid two units
// apart, ten to a row at most.
std::string completeDigraph(int states);
// The lazy walk on the d-dimensional cube, as the chain builder's preset makes it.
std::string cube(int dimension);
// The 2 × 2 grid walk with one state renamed to `letters` copies of "a".
std::string longName(int letters);

}  // namespace ViewsBenchChains
