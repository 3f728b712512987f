/*
 * Finds an operation by comparing its name exactly with the entries of the four families in turn.
 */
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

const Entry* find(std::string_view name) {
  for (auto family : {core_operations(), structure_operations(), tree_operations(), planarity_operations()}) {
    for (const Entry& entry : family)
      if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace Vannic::Operation_table
