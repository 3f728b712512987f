// Planarity, drawings and untangling: the operations of this family that are built.
#include "planarity/planarity.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

namespace {

Json::Value planarity_boyer_myrvold(const Request& request) {
  return Planarity::to_json(Planarity::run(request.the_graph()), request.allocator);
}

constexpr Entry entries[] = {
    {"planarity.boyer-myrvold", true, planarity_boyer_myrvold},
};

}  // namespace

std::span<const Entry> planarity_operations() { return entries; }

}  // namespace Vannic::Operation_table
