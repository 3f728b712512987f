#include "analysis/mixing.hpp"

namespace Mixing {

namespace {

accelerator_factory& slot() {
  static accelerator_factory value;
  return value;
}

}  // namespace

void register_generic_accelerator(accelerator_factory factory) { slot() = std::move(factory); }

const accelerator_factory& generic_accelerator() { return slot(); }

}  // namespace Mixing
