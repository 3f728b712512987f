#pragma once

#include <vector>

#include "Account/PendingGradedSubmissionPersistence.hpp"
#include "Concurrency/SerialExecutor.hpp"

namespace zelvora {

// Keeps the pending queue of every account of this installation in the application's settings,
// as the UTF-8 bytes of one compact JSON array under "zelvora.pending-graded-submissions.v1". Loads
// and saves run one at a time on a thread of their own.
//
// Stored bytes that do not read as a queue make loading fail and stay as they are; the save that
// then replaces them first copies them under the same key with ".unreadable" appended, so the
// entries of other accounts they may hold are not silently lost. Later unreadable bytes go under
// that key followed by ".2", ".3" and so on, never over bytes kept earlier.
class UserDefaultsPendingSubmissions final : public PendingGradedSubmissionPersistence {
public:
  static constexpr auto key = "zelvora.pending-graded-submissions.v1";
  static constexpr auto unreadableKey = "zelvora.pending-graded-submissions.v1.unreadable";

  // Touches nothing in the settings.
  UserDefaultsPendingSubmissions() = default;

  // Nothing stored, or a stored value that is not bytes: the empty queue. Bytes that do not read
  // as a queue: EngineJSON's decoding error.
  QCoro::Task<std::vector<PendingGradedSubmission>> loadSubmissions() override;
  // EngineJSON's encoding error for a text that is not UTF-8; the stored value then stays.
  QCoro::Task<void> saveSubmissions(std::vector<PendingGradedSubmission> submissions) override;

private:
  SerialExecutor executor_;
};

} // namespace zelvora
