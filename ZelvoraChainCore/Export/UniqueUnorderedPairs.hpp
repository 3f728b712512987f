#pragma once
// The edge filter that keeps one edge per unordered pair of endpoints.

#include <string>
#include <unordered_set>
#include <vector>

#include "Chain/ChainEdge.hpp"

// Keeps, in input order, the first edge of every unordered endpoint pair. The key of an edge is the
// lesser endpoint id, a NUL character and the greater one (ids compared as canonical texts); every
// key is added to `seen`, and keys already there when the call starts drop their edges too.
std::vector<ChainEdge> uniqueUnorderedPairs(const std::vector<ChainEdge>& edges, std::unordered_set<std::string>& seen);
