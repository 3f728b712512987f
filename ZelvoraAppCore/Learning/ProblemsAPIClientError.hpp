#pragma once

#include "Learning/LearningAPIClientError.hpp"

namespace zelvora {

class ProblemsAPIClient;

// The errors of the Problems client: httpStatus, invalidURL, nonHTTPResponse.
using ProblemsAPIClientError = LearningAPIClientError<ProblemsAPIClient>;

} // namespace zelvora
