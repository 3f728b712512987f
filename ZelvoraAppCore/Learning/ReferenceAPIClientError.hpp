#pragma once

#include "Learning/LearningAPIClientError.hpp"

namespace zelvora {

class ReferenceAPIClient;

// The errors of the reference web client and of the chain-embed client: httpStatus, invalidURL,
// nonHTTPResponse.
using ReferenceAPIClientError = LearningAPIClientError<ReferenceAPIClient>;

} // namespace zelvora
