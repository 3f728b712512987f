#pragma once

#include "Learning/LearningAPIClientError.hpp"

namespace zelvora {

class ExploreAPIClient;

// The errors of the Explore client: httpStatus, invalidURL, nonHTTPResponse.
using ExploreAPIClientError = LearningAPIClientError<ExploreAPIClient>;

} // namespace zelvora
