/*
 * Computes graph properties with one coroutine worker and keeps the outcomes in a map by topology.
 * update selects the record of the current topology, shows its state at once and starts the worker
 * if none runs. The worker takes records from nextRecord, awaits the analyzer and hands each
 * outcome to display, which drops those of an outdated selection. A waiting record may stand in
 * the urgent stack and the background queue at once, so an entry counts only while it is still
 * queued and still the one in the map.
 */
#include "Graphs/GraphsPropertiesController.hpp"

#include <algorithm>
#include <chrono>

#include <qcoro/qcorotimer.h>

namespace zelvora {

namespace {

// Lets other main-thread work run before the worker goes on.
QCoro::Task<> yieldToEventLoop() {
  auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(sleeping);
}

} // namespace

// Scopes are compared in order, so reordering the nodes or candidates also counts as a new sample
// and drops the cache.
GraphsPropertiesController::SampleScope::SampleScope(const GraphsGraph& graph, const GraphsCoupling& coupling)
    : mode(graph.mode), nodes(coupling.nodeIDs) {
  for (const ChainCouplingCandidate& candidate : coupling.candidates) candidates.push_back({candidate.left, candidate.right, candidate.threshold});
}

GraphsPropertiesController::GraphsPropertiesController(Analyze analyze) : analyze_(std::move(analyze)) {}

GraphsPropertiesController::~GraphsPropertiesController() {
  if (worker_) worker_->request_stop();
}

void GraphsPropertiesController::update(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling) {
  if (isClosed_) return;
  // This must run before record(), because a changed sample clears the map and both queues and
  // would drop a record made earlier.
  const bool changed = updateSampleScope(graph, coupling);
  TopologyKey key = GraphsPropertiesData::topologyKey(graph);
  // An unchanged topology keeps its record, even a failed one, so repeated updates do not send the
  // request again.
  if (!changed && selectedKey_ == key) return;
  selectedKey_ = std::move(key);
  ++generation_;
  const std::shared_ptr<Record> selected = record(graph, true);
  // Selecting A, then B, then A again gives A's record generation 3, so its result is shown
  // however late it arrives.
  selected->displayGeneration = generation_;
  display(*selected);
  if (!worker_) {
    worker_.emplace();
    // The task runs on its own; it clears worker_ when it ends.
    runWorker(weak_from_this(), worker_->get_token());
  }
}

void GraphsPropertiesController::close() {
  isClosed_ = true;
  ++generation_;
  if (worker_) {
    worker_->request_stop();
    worker_.reset();
  }
  urgent_.clear();
  background_.clear();
  records_.clear();
  warmup_.reset();
}

bool GraphsPropertiesController::updateSampleScope(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling) {
  std::optional<SampleScope> scope;
  if (coupling) scope.emplace(graph, *coupling);
  if (scope == sampleScope_) return false;
  sampleScope_ = std::move(scope);
  // A pending record keeps its state because its request is still running. Its late result is not
  // cached, as it has left the map, and the new generation set in update keeps it off the panel.
  for (const auto& [key, record] : records_)
    if (record->state == Record::State::queued) record->state = Record::State::cancelled;
  records_.clear();
  urgent_.clear();
  background_.clear();
  warmup_.reset();
  if (coupling) warmup_ = Warmup{graph, *coupling, 0};
  return true;
}

std::shared_ptr<GraphsPropertiesController::Record> GraphsPropertiesController::newRecord(const GraphsGraph& graph, TopologyKey key) {
  auto created = std::make_shared<Record>();
  created->key = key;
  created->input = GraphsPropertiesData::input(graph);
  records_.emplace(std::move(key), created);
  // Urgent records join this queue too; once taken from the urgent stack they are no longer
  // queued, and nextRecord skips the second entry.
  background_.push_back(created);
  return created;
}

std::shared_ptr<GraphsPropertiesController::Record> GraphsPropertiesController::record(const GraphsGraph& graph, bool urgent) {
  TopologyKey key = GraphsPropertiesData::topologyKey(graph);
  std::shared_ptr<Record> found;
  if (const auto existing = records_.find(key); existing != records_.end()) {
    found = existing->second;
    if (!urgent) return found;
  } else {
    found = newRecord(graph, std::move(key));
  }
  if (urgent && found->state == Record::State::queued) urgent_.push_back(found);
  return found;
}

void GraphsPropertiesController::display(const Record& record) {
  // Records made by the warm-up keep displayGeneration 0, while generation_ is at least 1 after a
  // selection, so they stay hidden until update stamps them.
  if (isClosed_ || !selectedKey_ || record.key != *selectedKey_ || record.displayGeneration != generation_) return;
  switch (record.state) {
  case Record::State::queued:
  case Record::State::pending:
  case Record::State::cancelled:
    rows_ = std::vector<Row>{};
    isLoading_ = true;
    status_ = "Loading\u2026";
    statusIsError_ = false;
    break;
  case Record::State::failed:
    rows_ = std::vector<Row>{};
    isLoading_ = false;
    status_ = "Unable to calculate graph properties.";
    statusIsError_ = true;
    break;
  case Record::State::ready:
    rows_ = record.rows;
    isLoading_ = false;
    status_ = "";
    statusIsError_ = false;
    break;
  }
}

std::shared_ptr<GraphsPropertiesController::Record> GraphsPropertiesController::nextRecord() {
  while (true) {
    if (urgent_.empty() && background_.empty()) {
      // The warm-up goes on only when both queues are empty, one sample at a time, so it does not
      // delay a selection by more than the running request.
      if (!warmup_) return nullptr;
      const int step = warmup_->step;
      Warmup current = *warmup_;
      // The next step is stored before the sample is built, so a step that throws is skipped, not
      // repeated. Step 99 leads to 100, and step 100 ends the warm-up.
      if (step + 1 < 101) warmup_->step = step + 1;
      else warmup_.reset();
      std::vector<GraphsEdge> edges;
      try {
        edges = current.coupling.activeCandidates(std::to_string(step) + "/100");
      } catch (const std::exception&) {
        continue;
      }
      GraphsGraph sampled = std::move(current.graph);
      sampled.edges = std::move(edges);
      TopologyKey key = GraphsPropertiesData::topologyKey(sampled);
      // Nearby probabilities can yield the same edges, and such a sample needs no second request.
      if (records_.contains(key)) continue;
      newRecord(sampled, std::move(key));
    }
    std::shared_ptr<Record> taken;
    if (!urgent_.empty()) {
      // The newest selection is taken from the back, while background records are served in the
      // order they were added.
      taken = urgent_.back();
      urgent_.pop_back();
    } else {
      taken = background_.front();
      background_.pop_front();
    }
    const auto held = records_.find(taken->key);
    if (taken->state == Record::State::queued && held != records_.end() && held->second == taken) return taken;
  }
}

void GraphsPropertiesController::abandonBackground(const std::shared_ptr<Record>& record) {
  const auto held = records_.find(record->key);
  // A record replaced after a change of sample must not stop the new sample's warm-up.
  if (held == records_.end() || held->second != record) return;
  // Waiting records that are not urgent fail along with this one and stay in the map, so selecting
  // one later shows the error without a request. Urgent ones survive the clearing because their
  // own stack still holds them.
  for (const std::shared_ptr<Record>& waiting : background_) {
    if (waiting->state == Record::State::queued && std::ranges::find(urgent_, waiting) == urgent_.end())
      waiting->state = Record::State::failed;
  }
  background_.clear();
  warmup_.reset();
}

QCoro::Task<> GraphsPropertiesController::runWorker(std::weak_ptr<GraphsPropertiesController> controller, std::stop_token stopToken) {
  const std::shared_ptr<GraphsPropertiesController> self = controller.lock();
  if (!self) co_return;
  auto yielding = yieldToEventLoop();
  co_await std::move(yielding);
  while (!self->stopped(stopToken)) {
    const std::shared_ptr<Record> record = self->nextRecord();
    if (!record) break;
    record->state = Record::State::pending;
    std::optional<EngineJSON> result;
    try {
      auto analysing = self->analyze_(record->input, stopToken);
      result = co_await std::move(analysing);
    } catch (...) {
    }
    // close() may have run during the await and cleared everything, so the outcome is dropped.
    if (self->stopped(stopToken)) co_return;
    bool failed = !result;
    if (result) {
      try {
        record->rows = GraphsPropertiesData::rows(*result);
        record->state = Record::State::ready;
      } catch (const std::exception&) {
        failed = true;
      }
    }
    if (failed) {
      record->state = Record::State::failed;
      self->abandonBackground(record);
    }
    self->display(*record);
    auto yielding = yieldToEventLoop();
    co_await std::move(yielding);
  }
  // Nothing suspends between an empty nextRecord and this reset, so an update cannot leave a
  // record behind with no worker to take it. After a stop, close() has already reset worker_.
  if (!stopToken.stop_requested()) self->worker_.reset();
}

} // namespace zelvora
