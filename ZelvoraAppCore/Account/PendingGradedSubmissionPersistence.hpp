#pragma once

#include <vector>

#include <qcoro/qcorotask.h>

#include "Account/PendingGradedSubmission.hpp"

namespace zelvora {

// Where the practice store keeps its queue of pending graded submissions between runs.
class PendingGradedSubmissionPersistence {
public:
  virtual ~PendingGradedSubmissionPersistence() = default;

  // The whole stored queue in stored order.
  virtual QCoro::Task<std::vector<PendingGradedSubmission>> loadSubmissions() = 0;
  // Replaces the stored queue with exactly this list.
  virtual QCoro::Task<void> saveSubmissions(std::vector<PendingGradedSubmission> submissions) = 0;
};

} // namespace zelvora
