/*
 * Builds the catalogue from its source cards: they are sorted, each gets a preview stored under
 * its card key, and the result also carries the seconds taken and whether the main thread did the
 * work.
 */
#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparationClock.hpp"
#include "Dynamics/ChainDynamicsCatalogPreview.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"

namespace zelvora::ChainDynamicsCatalogPreparation {

bool onMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  // Without an application object there is no main thread to compare with, so the answer is false.
  return application != nullptr && QThread::currentThread() == application->thread();
}

ChainDynamicsPreparedCatalog prepareFromSource(std::stop_token stopToken) {
  std::vector<ChainDynamicsCard> cards = ChainDynamicsCatalogSourceData::decodeCards();
  // The clock starts after the source cards are decoded, so the reported time covers only sorting
  // and previews.
  const double start = uptime();
  std::stable_sort(cards.begin(), cards.end(), [](const ChainDynamicsCard& a, const ChainDynamicsCard& b) {
    return a.sectionOrder != b.sectionOrder ? a.sectionOrder < b.sectionOrder : a.sortOrder < b.sortOrder;
  });
  std::map<std::string, ChainDynamicsPreview> previews;
  for (const ChainDynamicsCard& card : cards) {
    checkCancellation(stopToken);
    previews.insert_or_assign(card.cardKey, ChainDynamicsCatalogPreview::preview(card.cardKey, card.text));
  }
  checkCancellation(stopToken);
  return ChainDynamicsPreparedCatalog{std::move(cards), std::move(previews), uptime() - start, onMainThread()};
}

} // namespace zelvora::ChainDynamicsCatalogPreparation
