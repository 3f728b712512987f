#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"

#include <QThreadPool>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/PoolWork.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparationClock.hpp"

namespace zelvora::ChainDynamicsCatalogPreparation {

ChainDynamicsPreparedCatalog prepare() {
  return decodeArtifact();
}

ChainDynamicsPreparedCatalog decodeArtifact(std::stop_token stopToken) {
  const double start = uptime();
  checkCancellation(stopToken);
  // The artifact's members besides these two are ignored.
  const EngineJSON json = EngineJSON::decode(artifactJSON);
  const RecordJSON::ObjectReader artifact(json, std::string());
  auto cards = artifact.required<std::vector<ChainDynamicsCard>>("cards");
  auto previews = artifact.required<std::map<std::string, ChainDynamicsPreview>>("previews");
  checkCancellation(stopToken);
  return ChainDynamicsPreparedCatalog{std::move(cards), std::move(previews), uptime() - start, onMainThread()};
}

QCoro::Task<ChainDynamicsPreparedCatalog> prepareInBackground(std::stop_token stopToken) {
  checkCancellation(stopToken);
  // The work is handed to the pool before the wait: GCC 12 destroys a lambda made inside a
  // `co_await` expression twice.
  QFuture<ChainDynamicsPreparedCatalog> decoding =
      runOnPool(*QThreadPool::globalInstance(), [stopToken] { return decodeArtifact(stopToken); });
  auto finished = FutureFinished(std::move(decoding));
  co_return co_await finished;
}

} // namespace zelvora::ChainDynamicsCatalogPreparation
