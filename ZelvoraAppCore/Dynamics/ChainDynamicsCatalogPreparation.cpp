#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <exception>
#include <optional>

#include "Dynamics/ChainDynamicsCatalogPreparationClock.hpp"

namespace zelvora::ChainDynamicsCatalogPreparation {
namespace {

// What the worker hands back: the catalogue or the error that ended it.
struct Outcome {
  std::optional<ChainDynamicsPreparedCatalog> catalog;
  std::exception_ptr error;
};

} // namespace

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
  Outcome outcome = co_await QtConcurrent::run(QThreadPool::globalInstance(), [stopToken] {
    Outcome result;
    try {
      result.catalog = decodeArtifact(stopToken);
    } catch (...) {
      result.error = std::current_exception();
    }
    return result;
  });
  if (outcome.error) std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.catalog);
}

} // namespace zelvora::ChainDynamicsCatalogPreparation
