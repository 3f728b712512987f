/*
 * Typesets a list of requests into a map and shares that map with a widget subtree through a
 * dynamic property. The build is all or nothing: an exception from any formula discards the
 * entries made before it. Lookup walks up the parents to the nearest widget holding a batch, and a
 * key that batch lacks gives null without trying batches further up.
 */
#include "Math/ZelvoraMathPreparedBatch.hpp"

#include <chrono>

#include <QVariant>
#include <QWidget>

#include "Concurrency/CancellationError.hpp"
#include "Math/NativeMathError.hpp"

Q_DECLARE_METATYPE(std::shared_ptr<ZelvoraMathPreparedBatch>)

namespace {

constexpr const char* environmentProperty = "zelvoraMathPreparedBatch";

}  // namespace

void ZelvoraMathPreparedBatch::prepareEntry(Entries& entries, const Request& request, const OnPrepared& onPrepared) {
  const auto start = std::chrono::steady_clock::now();
  auto formula = std::make_shared<ZelvoraMathPreparedFormula>(request);
  // Thrown before the emplace, so a formula with an error never enters the map.
  if (formula->error()) throw NativeMathError(*formula->error());
  entries.emplace(request, std::move(formula));
  if (onPrepared) onPrepared(request, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

std::shared_ptr<ZelvoraMathPreparedBatch> ZelvoraMathPreparedBatch::build(const std::vector<Request>& requests,
                                                                          const OnPrepared& onPrepared,
                                                                          std::stop_token stopToken) {
  Entries entries;
  for (const Request& request : requests) {
    // Skipped before typesetting: for keys A, B, A, the callback runs twice.
    if (entries.contains(request)) continue;
    // Checked between formulas only, so one already being typeset finishes first.
    if (stopToken.stop_requested()) throw zelvora::CancellationError();
    prepareEntry(entries, request, onPrepared);
  }
  return std::make_shared<ZelvoraMathPreparedBatch>(std::move(entries));
}

std::shared_ptr<ZelvoraMathPreparedFormula> ZelvoraMathPreparedBatch::entry(const Request& request) const {
  const auto found = entries_.find(request);
  return found == entries_.end() ? nullptr : found->second;
}

std::shared_ptr<ZelvoraMathPreparedBatch> ZelvoraMathPreparedBatch::environmentValue(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant value = widget->property(environmentProperty);
    if (value.isValid()) return value.value<std::shared_ptr<ZelvoraMathPreparedBatch>>();
  }
  return nullptr;
}

void ZelvoraMathPreparedBatch::setEnvironmentValue(QWidget& widget, std::shared_ptr<ZelvoraMathPreparedBatch> batch) {
  // An invalid QVariant removes the dynamic property, so lookups from here go on to the ancestors'
  // batch instead of stopping at a null one.
  widget.setProperty(environmentProperty, batch ? QVariant::fromValue(std::move(batch)) : QVariant());
}
