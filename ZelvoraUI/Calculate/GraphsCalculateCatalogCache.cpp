/*
 * Fills the cache during construction: both constructors pass fill a way to prepare the catalogue,
 * and it keeps the result or the failure's message.
 */
#include "Calculate/GraphsCalculateCatalogCache.hpp"

#include <exception>

namespace zelvora {

GraphsCalculateCatalogCache::GraphsCalculateCatalogCache() {
  fill([] { return GraphsCalculateCatalogPreparation::prepare(); });
}

GraphsCalculateCatalogCache::GraphsCalculateCatalogCache(std::string_view catalogJSON, std::string_view scenesJSON) {
  fill([catalogJSON, scenesJSON] { return GraphsCalculateCatalogPreparation::prepare(catalogJSON, scenesJSON); });
}

void GraphsCalculateCatalogCache::fill(const std::function<GraphsCalculateCatalogPreparation::Prepared()>& prepare) {
  try {
    // Preparation finishes before any member is assigned, so when it throws, pages and snapshots
    // stay empty.
    auto prepared = prepare();
    pages = std::move(prepared.pages);
    snapshots = std::move(prepared.snapshots);
  } catch (const std::exception& failure) {
    error = failure.what();
  }
}

}  // namespace zelvora
