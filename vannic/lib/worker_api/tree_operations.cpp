// Search trees and heaps: the operations of this family that are built.
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

std::span<const Entry> tree_operations() { return {}; }

}  // namespace Vannic::Operation_table
