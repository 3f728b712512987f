/*
 * Gives each kind of exception its fixed name.
 */
#include "Support/MTException.hpp"

const char* MTException::name() const {
  switch (kind_) {
    case Kind::invalidMethod: return "InvalidMethod";
    case Kind::error: return "Error";
    case Kind::internalInconsistency: return "InternalInconsistency";
    case Kind::range: return "Range";
    case Kind::invalidStyle: return "Invalid style";
  }
  // Reached only if the kind holds a value outside the enumerators.
  return "Error";
}
