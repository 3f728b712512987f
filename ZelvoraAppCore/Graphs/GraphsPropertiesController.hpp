#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsPropertiesData.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

// The model of the graphs properties panel. Runs at most one analyze request at a time, caches
// every result under its graph's topology (moving, renaming or re-weighting never asks again),
// computes the newest selection first and publishes the selected graph's result only. With a live
// edge sample it warms the cache in the background at the probabilities 0/100 to 100/100. Create
// it with std::make_shared: its worker holds it weakly between requests. Main thread only.
class GraphsPropertiesController : public std::enable_shared_from_this<GraphsPropertiesController> {
public:
  using Row = GraphsPropertiesData::Row;
  using TopologyKey = GraphsPropertiesData::TopologyKey;
  // Sends one analyze input to the graph engine; the stop token cancels the request.
  using Analyze = std::function<QCoro::Task<EngineJSON>(EngineJSON input, std::stop_token stopToken)>;

  explicit GraphsPropertiesController(Analyze analyze);
  ~GraphsPropertiesController();
  GraphsPropertiesController(const GraphsPropertiesController&) = delete;
  GraphsPropertiesController& operator=(const GraphsPropertiesController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::vector<Row>>& rows() const { return rows_; }
  const Published<bool>& isLoading() const { return isLoading_; }
  const Published<std::string>& status() const { return status_; }
  const Published<bool>& statusIsError() const { return statusIsError_; }

  // Selects the graph's topology and schedules its computation (and a warm-up for a new sample).
  void update(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling);
  // Stops all work for good.
  void close();

private:
  struct Record {
    enum class State { ready, queued, pending, failed, cancelled };
    TopologyKey key;
    EngineJSON input;
    State state = State::queued;
    std::vector<Row> rows;  // of a ready record
    std::int64_t displayGeneration = 0;
  };
  struct SampleScope {
    struct Candidate {
      std::string left;
      std::string right;
      double threshold = 0;
      friend bool operator==(const Candidate&, const Candidate&) = default;
    };
    std::string mode;
    std::vector<std::string> nodes;
    std::vector<Candidate> candidates;
    SampleScope(const GraphsGraph& graph, const GraphsCoupling& coupling);
    friend bool operator==(const SampleScope&, const SampleScope&) = default;
  };
  struct Warmup {
    GraphsGraph graph;
    GraphsCoupling coupling;
    int step = 0;
  };

  bool updateSampleScope(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling);
  std::shared_ptr<Record> record(const GraphsGraph& graph, bool urgent);
  std::shared_ptr<Record> newRecord(const GraphsGraph& graph, TopologyKey key);
  void display(const Record& record);
  std::shared_ptr<Record> nextRecord();
  void abandonBackground(const std::shared_ptr<Record>& record);
  bool stopped(const std::stop_token& stopToken) const { return stopToken.stop_requested() || isClosed_; }
  static QCoro::Task<> runWorker(std::weak_ptr<GraphsPropertiesController> controller, std::stop_token stopToken);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::vector<Row>> rows_{objectWillChange_};
  Published<bool> isLoading_{objectWillChange_, false};
  Published<std::string> status_{objectWillChange_, ""};
  Published<bool> statusIsError_{objectWillChange_, false};
  Analyze analyze_;
  std::map<TopologyKey, std::shared_ptr<Record>> records_;
  std::vector<std::shared_ptr<Record>> urgent_;
  std::deque<std::shared_ptr<Record>> background_;
  std::optional<SampleScope> sampleScope_;
  std::optional<Warmup> warmup_;
  std::optional<TopologyKey> selectedKey_;
  std::int64_t generation_ = 0;
  std::optional<std::stop_source> worker_;
  bool isClosed_ = false;
};

} // namespace zelvora
