#pragma once
// The entry points that prepare a screen's formulas as a batch.

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"

namespace ZelvoraMathDisplayMetrics {

// The batch a workspace prepares at once (ZelvoraMathPreparedBatch::build).
std::shared_ptr<ZelvoraMathPreparedBatch> prepareForLaunch(const std::vector<Request>& requests,
                                                           const ZelvoraMathPreparedBatch::OnPrepared& onPrepared = {});

// build, run from the event loop of the main thread.
QCoro::Task<std::shared_ptr<ZelvoraMathPreparedBatch>> prepare(std::vector<Request> requests,
                                                               std::stop_token stopToken = {});

// build, letting other main-thread work run whenever 1/120 s has passed since the last turn
// (always before the first formula); onBatch is called after each turn. A stop request throws
// zelvora::CancellationError. Dropping the returned task does not stop it: a caller requests a stop
// through the token before its owner goes.
QCoro::Task<std::shared_ptr<ZelvoraMathPreparedBatch>> prepareIncrementally(
    std::vector<Request> requests, std::function<void()> onBatch = {},
    ZelvoraMathPreparedBatch::OnPrepared onPrepared = {}, std::stop_token stopToken = {});

}  // namespace ZelvoraMathDisplayMetrics
