#pragma once
// Prepared formulas by key: a screen that is about to show many formulas prepares them once and
// sets the batch on a container widget, and every formula view below it takes its entry from
// there. Main thread only.

#include <functional>
#include <memory>
#include <stop_token>
#include <unordered_map>
#include <vector>

#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"

class QWidget;

class ZelvoraMathPreparedBatch final {
 public:
  using Request = ZelvoraMathDisplayMetrics::Request;
  using Entries = std::unordered_map<Request, std::shared_ptr<ZelvoraMathPreparedFormula>>;
  // The key and the seconds spent preparing its formula.
  using OnPrepared = std::function<void(const Request&, double)>;

  explicit ZelvoraMathPreparedBatch(Entries entries = {}) : entries_(std::move(entries)) {}

  // Prepares every distinct key in order. A formula that does not parse stops the build with a
  // NativeMathError carrying its message; a stop request throws zelvora::CancellationError.
  static std::shared_ptr<ZelvoraMathPreparedBatch> build(const std::vector<Request>& requests,
                                                         const OnPrepared& onPrepared = {},
                                                         std::stop_token stopToken = {});

  // Prepares the key's formula into the entries unless it is there already, timing it: throws
  // NativeMathError for a formula that does not parse.
  static void prepareEntry(Entries& entries, const Request& request, const OnPrepared& onPrepared);

  const Entries& entries() const { return entries_; }
  // Takes in the other batch's entries whose keys it does not hold; for a batch not yet set on a
  // view.
  void add(const ZelvoraMathPreparedBatch& other) { entries_.insert(other.entries_.begin(), other.entries_.end()); }
  std::shared_ptr<ZelvoraMathPreparedFormula> entry(const Request& request) const;
  // Empties the batch in place; views that already hold a formula keep it.
  void close() { entries_.clear(); }

  // The batch set on the widget or its nearest ancestor that has one.
  static std::shared_ptr<ZelvoraMathPreparedBatch> environmentValue(const QWidget* widget);
  // Sets (or, with null, removes) the batch for the widget and everything below it.
  static void setEnvironmentValue(QWidget& widget, std::shared_ptr<ZelvoraMathPreparedBatch> batch);

 private:
  Entries entries_;
};
