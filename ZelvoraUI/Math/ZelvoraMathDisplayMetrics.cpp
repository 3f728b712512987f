/*
 * Builds batches of prepared formulas in one go or in short turns. The first two functions pass
 * their whole list to ZelvoraMathPreparedBatch::build, while the incremental one fills a table of
 * entries itself and makes the batch from it at the end, so a stopped run yields no batch.
 */
#include "Math/ZelvoraMathDisplayMetrics.hpp"

#include <chrono>
#include <limits>

#include <qcoro/qcorotimer.h>

#include "Concurrency/CancellationError.hpp"

namespace ZelvoraMathDisplayMetrics {
namespace {

double uptime() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void checkCancellation(const std::stop_token& stopToken) {
  if (stopToken.stop_requested()) throw zelvora::CancellationError();
}

}  // namespace

std::shared_ptr<ZelvoraMathPreparedBatch> prepareForLaunch(const std::vector<Request>& requests,
                                                           const ZelvoraMathPreparedBatch::OnPrepared& onPrepared) {
  return ZelvoraMathPreparedBatch::build(requests, onPrepared);
}

QCoro::Task<std::shared_ptr<ZelvoraMathPreparedBatch>> prepare(std::vector<Request> requests, std::stop_token stopToken) {
  co_return ZelvoraMathPreparedBatch::build(requests, {}, stopToken);
}

QCoro::Task<std::shared_ptr<ZelvoraMathPreparedBatch>> prepareIncrementally(
    std::vector<Request> requests, std::function<void()> onBatch, ZelvoraMathPreparedBatch::OnPrepared onPrepared,
    std::stop_token stopToken) {
  constexpr double turn = 1.0 / 120;
  ZelvoraMathPreparedBatch::Entries entries;
  // The first difference is thus infinite and passes the test against the turn.
  double lastYield = -std::numeric_limits<double>::infinity();
  for (const Request& request : requests) {
    if (entries.contains(request)) continue;
    checkCancellation(stopToken);
    // With formulas of 4 ms each, 4 and 8 ms stay under the 8.33 ms turn, and the fourth formula,
    // at 12 ms, waits for the event loop.
    if (uptime() - lastYield >= turn) {
      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
      lastYield = uptime();
      if (onBatch) onBatch();
      // A stop may have come during the wait or from onBatch.
      checkCancellation(stopToken);
    }
    ZelvoraMathPreparedBatch::prepareEntry(entries, request, onPrepared);
  }
  checkCancellation(stopToken);
  co_return std::make_shared<ZelvoraMathPreparedBatch>(std::move(entries));
}

}  // namespace ZelvoraMathDisplayMetrics
