#pragma once

#include <stop_token>

#include <qcoro/qcorotask.h>

#include "Engine/EngineRequestTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"

namespace zelvora {

// The transport of the two request-and-answer engines: per channel it chooses the program's
// arguments and whether progress is passed on, per cancellation mode whether a cancelled
// request terminates the program or sends it a cancel line, and it refuses what it cannot honour.
class MacCalculationEngineTransport : public EngineRequestTransport {
public:
  explicit MacCalculationEngineTransport(NativeEngineTransport transport) : transport_(std::move(transport)) {}

  const NativeEngineTransport& transport() const { return transport_; }

  QCoro::Task<EngineJSON> metadata(EngineChannel channel, std::stop_token stopToken) override;
  QCoro::Task<EngineJSON> send(EngineChannel channel, EngineJSON request, EngineCancellation cancellation,
                               EngineProgressHandler onProgress, std::stop_token stopToken) override;

private:
  NativeEngineTransport transport_;
};

} // namespace zelvora
