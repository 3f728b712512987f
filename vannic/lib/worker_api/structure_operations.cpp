// Connectivity, Euler paths, ordering, spanning trees, flows, cuts and matching: the operations of this family that are built.
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

std::span<const Entry> structure_operations() { return {}; }

}  // namespace Vannic::Operation_table
