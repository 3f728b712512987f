#include "Tools/ChainMatrixController.hpp"

#include <chrono>
#include <cstddef>
#include <exception>
#include <tuple>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/EngineClientError.hpp"
#include "Engine/EngineFailureText.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

namespace zelvora {
namespace {

constexpr std::int64_t largestExponent = 999;
// Reading an answer of this many rows or more (about two thousand cells), or writing a power's
// request, takes long enough to be done on the pool, so the window goes on drawing; a smaller one
// is read or written at once.
constexpr std::size_t pooledMatrixRows = 46;

bool isDigits(const std::string& text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The text a failure leaves in the panel: the engine's own sentence where it gave one, its whole
// error document going to the log.
std::string failureText(const std::exception& failure) {
  if (const auto* source = dynamic_cast<const ChainSourceError*>(&failure)) return source->message();
  if (const auto* engine = dynamic_cast<const EngineClientError*>(&failure)) {
    if (engine->as<EngineClientError::EngineFailure>()) qWarning("[Chain matrix] %s", engine->description().c_str());
    return EngineFailureText::forPerson(*engine);
  }
  return failure.what();
}

} // namespace

ChainMatrixController::ChainMatrixController(std::shared_ptr<ChainWorkspaceTools> tools, RandomUUID randomUUID)
    : tools_(std::move(tools)), randomUUID_(std::move(randomUUID)) {}

ChainMatrixController::~ChainMatrixController() {
  lifetime_.request_stop();
}

std::vector<std::string> ChainMatrixController::cacheKeys() const {
  std::vector<std::string> keys;
  keys.reserve(cache_.size());
  for (const auto& entry : cache_) keys.push_back(entry.first);
  return keys;
}

void ChainMatrixController::setExponentText(const std::string& text) {
  if (!isDigits(text) || (text.size() > 1 && text.front() == '0')) return;
  exponentText_ = text;
  if (requestedExponent() == 1 && !*isCalculating_ && *baseMatrix_) show(*baseMatrix_, 1, fingerprint_);
}

std::optional<std::int64_t> ChainMatrixController::requestedExponent() const {
  const std::string& text = *exponentText_;
  // Four digits are enough to tell every text above the largest exponent.
  if (text.empty() || text.front() == '0' || !isDigits(text) || text.size() > 4) return std::nullopt;
  const std::int64_t exponent = std::stoll(text);
  return exponent <= largestExponent ? std::optional<std::int64_t>(exponent) : std::nullopt;
}

bool ChainMatrixController::needsCalculation() const {
  const std::optional<std::int64_t> exponent = requestedExponent();
  return exponent && (displayedFingerprint_ != fingerprint_ || *displayedExponent_ != *exponent);
}

bool ChainMatrixController::canCalculate() const {
  return *baseMatrix_ && holdsRequestedGraph() && !*isCalculating_ && needsCalculation();
}

const ChainMatrixController::Matrix& ChainMatrixController::visibleMatrix() const {
  static const Matrix none;
  // A typed exponent that is none (empty, 0, above 999) leaves the power shown before in sight, as a
  // valid one does until it is calculated; so does a calculation under way. A large chain's matrix
  // set aside for placeholders and made again takes seconds of the window (a power the engine
  // refuses did both).
  if (displayedFingerprint_ != fingerprint_ || !holdsRequestedGraph()) return none;
  return *displayedMatrix_;
}

std::string ChainMatrixController::matrixFingerprint(const EngineJSON& matrix) {
  const EngineJSON::Array* rows = matrix.arrayPayload();
  if (rows == nullptr) throw ChainSourceError("Worker matrix must be an array.");
  std::string fingerprint;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const EngineJSON::Array* cells = (*rows)[i].arrayPayload();
    if (cells == nullptr || cells->size() != rows->size()) throw ChainSourceError("Worker matrix must be square.");
    if (i > 0) fingerprint += ';';
    for (std::size_t j = 0; j < cells->size(); ++j) {
      const EngineJSON* numerator = (*cells)[j].member("numerator");
      const EngineJSON* denominator = (*cells)[j].member("denominator");
      if (numerator == nullptr || denominator == nullptr || numerator->stringPayload() == nullptr || denominator->stringPayload() == nullptr)
        throw ChainSourceError("Worker matrix entries must be exact rationals.");
      if (j > 0) fingerprint += ',';
      fingerprint += *numerator->stringPayload() + "/" + *denominator->stringPayload();
    }
  }
  return fingerprint;
}

double ChainMatrixController::progressValue(const EngineJSON& payload) {
  if (const std::int64_t* integer = payload.integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = payload.decimalPayload()) return decimal->nearestDouble();
  const EngineJSON* value = payload.objectPayload() != nullptr ? payload.member("value") : nullptr;
  const std::string* text = value != nullptr ? value->stringPayload() : nullptr;
  return text != nullptr ? CLocaleNumber::parseDouble(*text).value_or(0.0) : 0.0;
}

QThreadPool& ChainMatrixController::matrixWork() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return *QThreadPool::globalInstance();
  // A child of the application, whose end deletes it after waiting for its work.
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(application);
    pool->setMaxThreadCount(matrixWorkThreads);
    pool->setExpiryTimeout(-1);
  }
  return *pool;
}

std::string ChainMatrixController::requestID(std::string_view prefix) const {
  return std::string(prefix) + randomUUID_().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

QCoro::Task<std::pair<ChainMatrixController::Matrix, std::string>>
ChainMatrixController::readMatrix(std::shared_ptr<ChainWorkspaceTools> tools, EngineJSON value, bool nested) {
  const bool large = ChainWorkspaceTools::workerMatrixRowCount(value, nested) >= pooledMatrixRows;
  auto read = [tools = std::move(tools), value = std::move(value), nested] {
    Matrix matrix = std::make_shared<const EngineJSON>(tools->workerMatrixRows(value, nested));
    std::string fingerprint = matrixFingerprint(*matrix);
    return std::pair<Matrix, std::string>(std::move(matrix), std::move(fingerprint));
  };
  if (!large) co_return read();
  auto taking = takeResult(runOnPool(matrixWork(), std::move(read)));
  co_return co_await std::move(taking);
}

void ChainMatrixController::show(Matrix matrix, std::int64_t exponent, std::string fingerprint) {
  displayedMatrix_ = std::move(matrix);
  displayedExponent_ = exponent;
  displayedFingerprint_ = std::move(fingerprint);
}

QCoro::Task<> ChainMatrixController::loadTransitionMatrix(::ChainCanvasSnapshot graph, OstrelClient engine) {
  const std::shared_ptr<ChainMatrixController> self = shared_from_this();
  const std::int64_t revision = ++loadRevision_;
  const std::stop_token stopToken = lifetime_.get_token();
  if (graph.graphJSON != requestedGraph_) {
    // What is held stops being shown until this graph's P is known.
    objectWillChange_.send();
    requestedGraph_ = graph.graphJSON;
  }
  Matrix matrix;
  std::string fingerprint;
  try {
    std::vector<EngineJSON> arguments{ChainCanonicalCodec::encode(EngineJSON::decode(graph.graphJSON), false)};
    auto executing = engine.execute("analysis.buildTransitionMatrix", std::move(arguments),
                                    requestID("native-matrix-transition-"), {}, stopToken);
    OstrelResponse response = co_await std::move(executing);
    if (stopToken.stop_requested() || loadRevision_ != revision) co_return;
    auto reading = readMatrix(tools_, std::move(response.value), true);
    std::tie(matrix, fingerprint) = co_await std::move(reading);
    // A newer load or a cancel while the answer was read on the pool supersedes it.
    if (stopToken.stop_requested() || loadRevision_ != revision) co_return;
  } catch (const CancellationError&) {
    co_return;
  } catch (const std::exception& failure) {
    if (!stopToken.stop_requested() && loadRevision_ == revision) error_ = failureText(failure);
    co_return;
  }
  if (fingerprint != fingerprint_) {
    ++generation_;
    if (calculation_) calculation_->request_stop();
    calculation_.reset();
    finishCalculation();
    fingerprint_ = fingerprint;
    cache_.clear();
    displayedMatrix_ = nullptr;
    displayedFingerprint_.clear();
  } else if (*baseMatrix_) {
    // An equal fingerprint is an equal matrix: the one held already stays, shared with the
    // displayed matrix and the presentation made of it, and the answer's copy goes.
    matrix = *baseMatrix_;
  }
  // Before the fields below announce the change, so that what they announce shows.
  matrixGraph_ = std::move(graph.graphJSON);
  baseMatrix_ = matrix;
  if (requestedExponent() == 1) show(std::move(matrix), 1, fingerprint);
  error_ = "";
}

void ChainMatrixController::calculate(const OstrelClient& engine) {
  const std::optional<std::int64_t> exponent = requestedExponent();
  if (*isCalculating_ || !exponent || !*baseMatrix_ || !holdsRequestedGraph()) return;
  std::string key = fingerprint_ + "^" + std::to_string(*exponent);
  for (auto entry = cache_.begin(); entry != cache_.end(); ++entry)
    if (entry->first == key) {
      auto hit = std::move(*entry);
      cache_.erase(entry);
      cache_.push_back(std::move(hit));
      show(cache_.back().second, *exponent, fingerprint_);
      return;
    }
  if (*exponent == 1) return show(*baseMatrix_, 1, fingerprint_);

  const std::int64_t generation = ++generation_;
  isCalculating_ = true;
  progress_ = 0.0;
  progressVisible_ = false;
  error_ = "";
  progressDelay_ = std::make_unique<QTimer>();
  progressDelay_->setSingleShot(true);
  progressDelay_->setTimerType(Qt::PreciseTimer);
  QObject::connect(progressDelay_.get(), &QTimer::timeout, [weak = weak_from_this(), generation] {
    const std::shared_ptr<ChainMatrixController> self = weak.lock();
    if (self && self->generation_ == generation && *self->isCalculating_) self->progressVisible_ = true;
  });
  progressDelay_->start(std::chrono::milliseconds(150));
  calculation_.emplace();
  runPower(shared_from_this(), engine, *baseMatrix_, *exponent, generation, fingerprint_, std::move(key), calculation_->get_token());
}

QCoro::Task<> ChainMatrixController::runPower(std::shared_ptr<ChainMatrixController> self, OstrelClient engine, Matrix base,
                                              std::int64_t exponent, std::int64_t generation, std::string fingerprint, std::string key,
                                              std::stop_token stopToken) {
  const auto current = [&] { return !stopToken.stop_requested() && self->generation_ == generation; };
  // Progress frames arrive on the transport's thread; each is applied on the main thread.
  EngineProgressHandler onProgress = [weak = std::weak_ptr<ChainMatrixController>(self), generation](const EngineJSON& payload) {
    const double value = progressValue(payload);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, generation, value] {
          const std::shared_ptr<ChainMatrixController> controller = weak.lock();
          if (controller && controller->generation_ == generation) controller->progress_ = value;
        },
        Qt::QueuedConnection);
  };
  Matrix matrix;
  try {
    std::vector<EngineJSON> arguments;
    if (const EngineJSON::Array* rows = base->arrayPayload(); rows != nullptr && rows->size() >= pooledMatrixRows) {
      // A large matrix's request is written on the pool, as its answers are read, so the window
      // goes on drawing meanwhile.
      auto writing = takeResult(runOnPool(matrixWork(), [tools = self->tools_, base, exponent] {
        return tools->powerMatrixArguments(*base, exponent);
      }));
      arguments = co_await std::move(writing);
      if (!current() || self->fingerprint_ != fingerprint) co_return;
    } else {
      arguments = self->tools_->powerMatrixArguments(*base, exponent);
    }
    auto executing = engine.execute("analysis.powerRationalMatrix", std::move(arguments),
                                    self->requestID("native-matrix-power-"), std::move(onProgress), stopToken);
    OstrelResponse response = co_await std::move(executing);
    if (!current() || self->fingerprint_ != fingerprint) co_return;
    auto reading = readMatrix(self->tools_, std::move(response.value), false);
    matrix = (co_await std::move(reading)).first;
    if (!current() || self->fingerprint_ != fingerprint) co_return;
  } catch (const CancellationError&) {
    co_return;
  } catch (const std::exception& failure) {
    if (!current()) co_return;
    self->error_ = failureText(failure);
    self->finishCalculation();
    co_return;
  }
  std::erase_if(self->cache_, [&key](const auto& entry) { return entry.first == key; });
  if (self->cache_.size() >= cacheLimit) self->cache_.erase(self->cache_.begin());
  self->cache_.emplace_back(key, matrix);
  if (*self->exponentText_ == std::to_string(exponent)) self->show(std::move(matrix), exponent, fingerprint);
  self->finishCalculation();
}

void ChainMatrixController::finishCalculation() {
  progressDelay_.reset();
  isCalculating_ = false;
  progressVisible_ = false;
  calculation_.reset();
}

void ChainMatrixController::cancel() {
  ++loadRevision_;
  ++generation_;
  if (calculation_) calculation_->request_stop();
  calculation_.reset();
  finishCalculation();
}

} // namespace zelvora
