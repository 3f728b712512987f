/*
 * Decodes the graph held as JSON in a canvas snapshot and runs the workspace's tools on it:
 * probability repair, starting masses, matrix presentation, library comparison and coordinate
 * changes. Edits come back either as a new snapshot that keeps the old display settings or as new
 * graph JSON; the snapshot passed in is not altered. Matrices bound for the worker are written in
 * a tagged canonical form by powerMatrixArguments, and its results are read back by
 * workerMatrixRows, which shares large ones out between threads. Between calls the class remembers
 * one matrix presentation and one matrix extent, each replaced by the next one kept.
 */
#include "Workspace/ChainWorkspaceTools.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "Canvas/ChainParallelBatches.hpp"
#include "Chain/ChainCheckerFormatting.hpp"
#include "Chain/ChainCoordinates.hpp"
#include "Chain/ChainGraphError.hpp"
#include "Chain/ChainLibraryDocument.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Export/ChainNamedColors.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/ChainToolPresentation.hpp"

namespace zelvora {
namespace {

// Also the message when the nested result has no matrix at all or when the matrix or one of its
// rows is not an array.
const char* const notSquare = "Worker matrix must be square.";

// Missing overrides become a default EngineJSON, so the presentation functions take a plain value
// and need no separate case for absence.
EngineJSON overrides(const std::optional<EngineJSON>& parameterValues) { return parameterValues ? *parameterValues : EngineJSON(); }

// Absent stays absent, but a value that is present is converted whatever it holds, so a stored
// JSON null is not the same as no value.
std::optional<ChainValue> chainValue(const std::optional<EngineJSON>& value) {
  return value ? std::optional<ChainValue>(chainValueFromEngineJSON(*value)) : std::nullopt;
}

// Wraps plain items in the engine's array form: two items x and y become {"$type": "array",
// "items": [x, y]}. A matrix needs it twice, once for each row and once around the rows.
EngineJSON taggedArray(EngineJSON::Array items) { return EngineJSON::Object{{"$type", "array"}, {"items", std::move(items)}}; }

::ChainCanvasDisplayOptions displayOptions(const std::string& probabilityDisplay, const std::string& selfLoopDisplay) {
  return {probabilityDisplay, selfLoopDisplay, std::nullopt, false};
}

// The non-empty object's member "items" when it is an array.
const EngineJSON::Array* itemsOf(const EngineJSON* value) {
  if (value == nullptr) return nullptr;
  const EngineJSON::Object* object = value->objectPayload();
  if (object == nullptr || object->empty()) return nullptr;
  const EngineJSON* items = value->member("items");
  return items == nullptr ? nullptr : items->arrayPayload();
}

// The rows of the undecoded result, looked up under the tagged "matrix" field when nested.
const EngineJSON::Array* rawRows(const EngineJSON& result, bool nested) {
  const EngineJSON* value = &result;
  if (nested && result.objectPayload() != nullptr) {
    const EngineJSON* fields = result.member("fields");
    if (fields != nullptr && fields->arrayPayload() != nullptr)
      for (const EngineJSON& field : *fields->arrayPayload()) {
        // A field is a two-item array of name and value. Other shapes are passed over here,
        // whereas rationalRows gives up on the whole result when it meets one.
        const EngineJSON::Array* pair = field.arrayPayload();
        const std::string* name = pair != nullptr && pair->size() == 2 ? (*pair)[0].stringPayload() : nullptr;
        if (name != nullptr && *name == "matrix") {
          value = &(*pair)[1];
          break;
        }
      }
  }
  // If no field was named "matrix", value still points at the whole result, so its own items are
  // tried. Null means that no rows were found, which callers treat as a case of its own and not as
  // an error.
  if (value->objectPayload() == nullptr) return nullptr;
  const EngineJSON* items = value->member("items");
  return items == nullptr ? nullptr : items->arrayPayload();
}

// A cell read: its exact value in lowest terms as {numerator, denominator}.
EngineJSON exactCell(const EngineJSON& decoded) {
  auto [numerator, denominator] = ChainToolPresentation::exactTexts(ChainCanonicalCodec::exactRational(&decoded));
  return EngineJSON::Object{{"numerator", std::move(numerator)}, {"denominator", std::move(denominator)}};
}

// Whether a canonical value is tagged with the type.
bool hasCanonicalTag(const EngineJSON& value, std::string_view type) {
  // A missing tag, a tag that is not a string and a value that is not an object all count as a
  // different type, so callers need no checks beforehand.
  const EngineJSON* tag = value.objectPayload() != nullptr ? value.member("$type") : nullptr;
  return tag != nullptr && tag->stringPayload() != nullptr && *tag->stringPayload() == type;
}

// The least a matrix's rows have to be read on several threads: from this many cells, about 45 rows,
// the threads repay their starting.
std::size_t rowThreadsFrom(std::size_t rows) { return rows * rows >= 2048 ? 0 : rows + 1; }

// The square matrix of a result whose cells are all canonical rationals and whose every other part
// decodes, read in one pass from the engine's form, a share of the rows on each thread, rather
// than decoded whole on one thread and then read again; none for any other result, whose reading
// in steps tells what is wrong with it.
std::optional<EngineJSON::Array> rationalRows(const EngineJSON& result, bool nested) {
  const EngineJSON* matrix = &result;
  if (nested) {
    // Cleared so that a nested result without a "matrix" field is told apart from one where it was
    // found.
    matrix = nullptr;
    const EngineJSON* fields = hasCanonicalTag(result, "object") ? result.member("fields") : nullptr;
    if (fields == nullptr || fields->arrayPayload() == nullptr) return std::nullopt;
    // The names are views into the strings of result, which stays unchanged and alive for the
    // whole call, so nothing is copied.
    std::vector<std::string_view> names;
    for (const EngineJSON& field : *fields->arrayPayload()) {
      const EngineJSON::Array* pair = field.arrayPayload();
      const std::string* name = pair != nullptr && pair->size() == 2 ? (*pair)[0].stringPayload() : nullptr;
      // A malformed field or a repeated name ends the quick reading, since the choice between two
      // fields of one name is left to the full decoder.
      if (name == nullptr || std::find(names.begin(), names.end(), *name) != names.end()) return std::nullopt;
      names.push_back(*name);
      if (*name == "matrix") {
        matrix = &(*pair)[1];
        // The matrix is not decoded here because its cells are decoded one by one below; doing it
        // now would repeat the costliest part.
        continue;
      }
      try {
        // The decoded value is thrown away. The call is made to learn whether it fails, so that
        // the quick reading does not accept a result that the full decoding would refuse.
        ChainCanonicalCodec::decode((*pair)[1]);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
    if (matrix == nullptr) return std::nullopt;
  }
  const EngineJSON::Array* rows = hasCanonicalTag(*matrix, "array") ? itemsOf(matrix) : nullptr;
  if (rows == nullptr) return std::nullopt;
  const std::size_t count = rows->size();
  // The whole shape is checked before any row is shared out, which is why the batches below may
  // dereference itemsOf without testing for null. With three rows, each row must hold exactly
  // three cells.
  for (const EngineJSON& row : *rows) {
    const EngineJSON::Array* cells = hasCanonicalTag(row, "array") ? itemsOf(&row) : nullptr;
    if (cells == nullptr || cells->size() != count) return std::nullopt;
  }
  // Each row has its own slot, made in advance, so threads write to different elements without a
  // lock and the rows keep their order however the threads finish.
  std::vector<EngineJSON::Array> read(count);
  std::atomic<bool> other{false};
  // For 46 rows, 2116 cells, rowThreadsFrom gives 0; for 45 rows, 2025 cells, it gives 46, a
  // threshold above the row count, so the smaller matrix is not spread over threads.
  ChainParallelBatches::forEach(count, 8, rowThreadsFrom(count), [&](std::size_t i) {
    const EngineJSON::Array& cells = *itemsOf(&(*rows)[i]);
    EngineJSON::Array& row = read[i];
    row.reserve(count);
    for (const EngineJSON& cell : cells) {
      // Once one thread meets a cell that is not a rational, the others stop at their next cell. A
      // relaxed read is enough, because seeing the flag late costs some work but does not change
      // the answer.
      if (other.load(std::memory_order_relaxed) || !hasCanonicalTag(cell, "rational")) {
        other = true;
        return;
      }
      try {
        row.push_back(exactCell(ChainCanonicalCodec::decode(cell)));
      } catch (const std::exception&) {
        // The failure is noted and not thrown: workerMatrixRows then reads the result again in
        // steps and raises the fitting message.
        other = true;
        return;
      }
    }
  });
  // Rows may be half filled at this point, so the flag has to be tested before any of them is
  // used.
  if (other) return std::nullopt;
  EngineJSON::Array answer;
  answer.reserve(count);
  for (EngineJSON::Array& row : read) answer.emplace_back(std::move(row));
  return answer;
}

// Failure is -1 because 0 is a valid digit; both letter cases are read, so 'b' and 'B' give 11.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters read as a base-16 number with an optional sign; -1 when they do not read.
int channel(char first, char second) {
  // The second character must be a digit in every case, so it is tested first. For example "ff"
  // gives 15 * 16 + 15 = 255, "+7" gives 7 and "0g" does not read.
  const int low = hexDigit(second);
  if (low < 0) return -1;
  if (first == '+') return low;
  if (first == '-') return -low;
  const int high = hexDigit(first);
  return high < 0 ? -1 : high * 16 + low;
}

// Turns an sRGB channel from 0 to 255 into linear light. 10 / 255 is about 0.0392 and takes the
// straight part, 11 / 255 is about 0.0431 and takes the power curve. Negative values also take the
// straight part, so pow does not get a negative base.
double linear(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Expects one leading character and then three pairs of hex digits, as in #rrggbb. The first
// character is not looked at and anything after the seventh is ignored; a shorter text gives NaN.
// The three weights add up to 1, so white gives 1 and black 0.
double relativeLuminance(const std::string& color) {
  if (color.size() < 7) return std::numeric_limits<double>::quiet_NaN();
  return 0.2126 * linear(channel(color[1], color[2])) + 0.7152 * linear(channel(color[3], color[4])) +
         0.0722 * linear(channel(color[5], color[6]));
}

} // namespace

ChainWorkspaceTools::ChainWorkspaceTools(MeasureTextWidth measureTextWidth)
    : native_(std::make_shared<ChainWorkspaceCoreAdapter>(std::move(measureTextWidth))) {}

::ChainCanvasSnapshot ChainWorkspaceTools::resnapshot(const ::ChainGraph& changed, const ::ChainGraph& original,
                                                      const ::ChainCanvasSnapshot& snapshot) {
  // When the edit changed nothing, the old JSON text goes along as the source of the new snapshot.
  // A changed graph gets none, because the old text no longer describes it.
  const std::optional<std::string> source = changed == original ? std::optional<std::string>(snapshot.graphJSON) : std::nullopt;
  return native().edits().snapshot(changed, source, displayOptions(snapshot.probabilityDisplay, snapshot.selfLoopDisplay), false);
}

::ChainCanvasSnapshot ChainWorkspaceTools::applyProbabilityRepair(const ::ChainCanvasSnapshot& snapshot,
                                                                  const std::vector<std::string>& nodeIDs, const std::string& kind,
                                                                  bool skipNodesWithoutOutgoingEdges) {
  // The graph from before the repair is kept, since resnapshot needs it to tell whether anything
  // changed.
  const ::ChainGraph graph = native().graph(snapshot.graphJSON);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  const ::ChainGraph repaired = ChainRepairRow::applyRepair(graph, nodeIDs, kind, skipNodesWithoutOutgoingEdges, now.count());
  // The repair leaves alone what it cannot mend (a state without edges made uniform, a state with
  // more than all of its mass given a self-loop, a state skipped for having no edges): that is a
  // failure, not a repaired chain. Ids that no state has are passed over.
  std::string unrepaired;
  // The checker runs on the repaired graph and reports every invalid state, including those nobody
  // asked to repair, so the list is narrowed to the requested ids. They are compared by Unicode
  // canonical equivalence: an accented letter matches whether it is stored as one code point or as
  // a letter with a combining mark.
  for (const ::ChainNode& node : ChainCheckerFormatting::invalidProbabilityNodes(repaired)) {
    if (std::none_of(nodeIDs.begin(), nodeIDs.end(), [&](const std::string& id) { return UnicodeText::canonicallyEqual(id, node.id); }))
      continue;
    // Matching goes by id but the message shows names. If A, B and C are still invalid and the
    // repair was asked for A and C, the text becomes "A, C".
    unrepaired += (unrepaired.empty() ? "" : ", ") + node.name;
  }
  // Thrown before any snapshot is made, so one state that cannot be mended fails the whole request
  // and the caller gets no partly repaired chain.
  if (!unrepaired.empty())
    throw ::ChainGraphError("This repair cannot make the outgoing probabilities of " + unrepaired + " sum to one.");
  return resnapshot(repaired, graph, snapshot);
}

ChainRepairRow ChainWorkspaceTools::probabilityRepairRow(const ::ChainCanvasSnapshot& snapshot, const std::string& nodeID) {
  return ChainRepairRow::forNode(native().graph(snapshot.graphJSON), nodeID, snapshot.probabilityDisplay);
}

std::vector<ChainZeroEdgeGroup> ChainWorkspaceTools::zeroEdgeGroups(const ::ChainCanvasSnapshot& snapshot) {
  return native().zeroEdgeGroups(snapshot.graphJSON);
}

::ChainCanvasSnapshot ChainWorkspaceTools::removeZeroProbabilityEdges(const ::ChainCanvasSnapshot& snapshot,
                                                                      const std::vector<std::string>& edgeIDs) {
  // Decoded once and used twice, as the graph to edit and as the one resnapshot compares with. If
  // no edge was removed, the snapshot's JSON text is passed on as it was.
  const ::ChainGraph graph = native().graph(snapshot.graphJSON);
  return resnapshot(ChainRepairRow::removingEdges(graph, edgeIDs), graph, snapshot);
}

ChainStartingDraft ChainWorkspaceTools::startingDraft(const ::ChainCanvasSnapshot& snapshot,
                                                      const std::optional<std::vector<ChainStartingMass>>& masses,
                                                      const std::optional<EngineJSON>& parameterValues) {
  return ChainToolPresentation::startingDraft(native().graph(snapshot.graphJSON), masses, overrides(parameterValues));
}

bool ChainWorkspaceTools::startingDistributionReady(const ::ChainCanvasSnapshot& snapshot,
                                                    const std::optional<std::vector<ChainStartingMass>>& masses,
                                                    const std::optional<EngineJSON>& parameterValues) {
  // Builds the full draft and reads one flag from it, so it costs as much as startingDraft. A
  // caller that needs both should take the draft and read consumerReady there.
  return startingDraft(snapshot, masses, parameterValues).consumerReady;
}

ChainStartingDraft ChainWorkspaceTools::updateStartingMass(const ::ChainCanvasSnapshot& snapshot,
                                                           const std::optional<std::vector<ChainStartingMass>>& masses,
                                                           const std::string& stateID, const std::string& text,
                                                           const std::optional<EngineJSON>& parameterValues) {
  // The draft is not kept between calls: it is rebuilt from the given masses and then edited. Both
  // steps must see the same graph and parameter values, hence the two locals.
  const ::ChainGraph graph = native().graph(snapshot.graphJSON);
  const EngineJSON values = overrides(parameterValues);
  return ChainToolPresentation::updateStartingMass(graph, ChainToolPresentation::startingDraft(graph, masses, values), stateID, text,
                                                   values);
}

std::vector<ChainStartingMass> ChainWorkspaceTools::validateStartingMasses(const ::ChainCanvasSnapshot& snapshot,
                                                                           const std::optional<std::vector<ChainStartingMass>>& masses,
                                                                           const std::optional<EngineJSON>& parameterValues) {
  // The masses are validated through a draft and not directly, so absent masses are handled by
  // startingDraft before the validation sees them.
  const ::ChainGraph graph = native().graph(snapshot.graphJSON);
  const EngineJSON values = overrides(parameterValues);
  return ChainToolPresentation::validateStartingMasses(graph, ChainToolPresentation::startingDraft(graph, masses, values), values);
}

// Looks up, computes and keeps in one go on the calling thread. The three steps are also separate
// methods, so a caller can run the middle one elsewhere and keep its result afterwards under the
// same key.
std::shared_ptr<const ChainMatrixPresentation> ChainWorkspaceTools::matrixPresentation(const ::ChainCanvasSnapshot& snapshot,
                                                                                       const std::shared_ptr<const EngineJSON>& matrix,
                                                                                       const std::string& display,
                                                                                       const std::string& order, std::int64_t steps) {
  MatrixKey key{snapshot.graphJSON, matrix, display, order, steps};
  if (auto kept = keptMatrixPresentation(key)) return kept;
  auto presentation = matrixPresentationWork(key)();
  // The key may be moved now because the work has already copied what it needs from it; moving it
  // earlier would leave the work with empty fields.
  keepMatrixPresentation(std::move(key), presentation);
  return presentation;
}

bool ChainWorkspaceTools::MatrixKey::sameRequest(const MatrixKey& other) const {
  // The same pointer settles the question at once. Otherwise the contents are compared, so an
  // equal matrix held in another allocation still finds the kept presentation. A matrix on one
  // side alone is a difference.
  const bool sameMatrix = matrix == other.matrix || (matrix && other.matrix && *matrix == *other.matrix);
  return json == other.json && sameMatrix && display == other.display && order == other.order && steps == other.steps;
}

std::shared_ptr<const ChainMatrixPresentation> ChainWorkspaceTools::keptMatrixPresentation(const MatrixKey& key) const {
  // One entry is kept, so a request that differs in any part of the key gives null, as does an
  // empty cache.
  return matrixCache_ && matrixCache_->key.sameRequest(key) ? matrixCache_->presentation : nullptr;
}

// The graph is decoded here, while the work is being made, and not when it runs. The returned
// function captures copies and a share of the matrix but not this object, so running it touches
// neither the adapter nor the caches, and it may outlive both the key and the tools.
std::function<std::shared_ptr<const ChainMatrixPresentation>()> ChainWorkspaceTools::matrixPresentationWork(const MatrixKey& key) {
  return [graph = native().graph(key.json), matrix = key.matrix, display = key.display, order = key.order, steps = key.steps] {
    // Both branches are lvalues, so the held matrix is read in place rather than copied.
    static const EngineJSON noMatrix;
    return std::make_shared<const ChainMatrixPresentation>(
        ChainToolPresentation::matrixLatex(graph, matrix ? *matrix : noMatrix, display, order, steps));
  };
}

// Replaces the previous entry, whatever its key. The entry shares ownership of the matrix and so
// keeps it alive until the next replacement.
void ChainWorkspaceTools::keepMatrixPresentation(MatrixKey key, std::shared_ptr<const ChainMatrixPresentation> presentation) {
  matrixCache_ = MatrixEntry{std::move(key), std::move(presentation)};
}

// Stricter about the matrix than MatrixKey::sameRequest: an equal matrix in another allocation
// does not match. hasMatrix is stored apart because the unowned pointer alone could not tell a
// request without a matrix from one whose matrix has since been released.
bool ChainWorkspaceTools::ExtentEntry::matches(const MatrixKey& key) const {
  // Identity without ownership: the same control block, or no matrix on either side.
  const bool sameMatrix = key.matrix ? hasMatrix && !matrix.owner_before(key.matrix) && !key.matrix.owner_before(matrix) : !hasMatrix;
  // The matrix test comes first, so the JSON text is hashed only when that has passed.
  return sameMatrix && json == std::hash<std::string>()(key.json) && display == key.display && order == key.order && steps == key.steps;
}

std::optional<ChainWorkspaceTools::MatrixExtent> ChainWorkspaceTools::keptMatrixExtent(const MatrixKey& key) const {
  if (extentCache_ && extentCache_->matches(key)) return extentCache_->extent;
  return std::nullopt;
}

void ChainWorkspaceTools::keepMatrixExtent(const MatrixKey& key, MatrixExtent extent) {
  // Keeps the hash of the JSON in place of the text, and the matrix without owning it, so
  // remembering an extent does not hold a large graph text or matrix in memory.
  extentCache_ = ExtentEntry{std::hash<std::string>()(key.json), key.matrix, key.matrix != nullptr, key.display, key.order, key.steps,
                             extent};
}

ChainMatrixWeight ChainWorkspaceTools::matrixWeight(const std::string& numerator, const std::string& denominator,
                                                    const std::string& display, const std::optional<std::string>& sourceName,
                                                    const std::optional<std::string>& targetName, std::int64_t steps) {
  const ExactRational value = ExactRational::fromTexts(numerator, denominator);
  // The views point into the caller's strings, which live until this method returns. An absent
  // name stays absent and does not become an empty one.
  const auto name = [](const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
  };
  ChainToolPresentation::ExactValueMath math = ChainToolPresentation::exactValueMath(value, display, name(sourceName), name(targetName), steps);
  return {std::move(math.latex), math.approximate};
}

std::string ChainWorkspaceTools::escapeLaTeXText(const std::string& text) { return ChainMathFormatting::escapeLaTeXText(text); }

EngineJSON ChainWorkspaceTools::graphArgument(const ::ChainCanvasSnapshot& snapshot) {
  // Encodes the JSON text the snapshot holds without building a ChainGraph first, so the argument
  // follows the stored text and not a rewritten form of it.
  return ChainCanonicalCodec::encode(EngineJSON::decode(snapshot.graphJSON), false);
}

// Gives the worker's two arguments in order, the matrix and then the number of steps. Each cell is
// read as an exact rational and written back as numerator and denominator texts, so no precision
// is lost to floating point on the way.
std::vector<EngineJSON> ChainWorkspaceTools::powerMatrixArguments(const EngineJSON& matrix, std::int64_t steps) {
  const EngineJSON::Array* rows = matrix.arrayPayload();
  if (rows == nullptr) throw ChainSourceError(notSquare);
  EngineJSON::Array canonicalRows;
  canonicalRows.reserve(rows->size());
  for (const EngineJSON& row : *rows) {
    const EngineJSON::Array* cells = row.arrayPayload();
    if (cells == nullptr) throw ChainSourceError(notSquare);
    EngineJSON::Array canonicalCells;
    canonicalCells.reserve(cells->size());
    for (const EngineJSON& cell : *cells) {
      const auto [numerator, denominator] = ChainToolPresentation::exactTexts(ChainCanonicalCodec::exactRational(&cell));
      canonicalCells.push_back(ChainCanonicalCodec::rationalValue(numerator, denominator));
    }
    canonicalRows.push_back(taggedArray(std::move(canonicalCells)));
  }
  return {taggedArray(std::move(canonicalRows)), ChainCanonicalCodec::encode(EngineJSON(steps), true)};
}

// Counts rows in the undecoded result, which is cheap even for a large matrix. It does not check
// cells or row lengths, and 0 stands both for a matrix without rows and for a result where none
// were found.
std::size_t ChainWorkspaceTools::workerMatrixRowCount(const EngineJSON& result, bool nested) {
  const EngineJSON::Array* rows = rawRows(result, nested);
  return rows == nullptr ? 0 : rows->size();
}

EngineJSON ChainWorkspaceTools::workerMatrixRows(const EngineJSON& result, bool nested) {
  // The quick reading comes first and answers for well-formed results. When it gives none,
  // everything below starts again from the undecoded result, either to read forms it does not
  // cover or to raise the right error.
  if (std::optional<EngineJSON::Array> rows = rationalRows(result, nested)) return std::move(*rows);
  const EngineJSON decoded = ChainCanonicalCodec::decode(result);
  const EngineJSON* matrix = &decoded;
  if (nested) {
    matrix = decoded.objectPayload() != nullptr ? decoded.member("matrix") : nullptr;
    if (matrix == nullptr) throw ChainSourceError(notSquare);
  }
  const EngineJSON::Array* rows = matrix->arrayPayload();
  if (rows == nullptr) throw ChainSourceError(notSquare);
  // Each row must have as many cells as there are rows: three rows of three pass, three rows of
  // two do not. This must precede the threads, which dereference the rows' arrays without a test.
  for (const EngineJSON& row : *rows)
    if (row.arrayPayload() == nullptr || row.arrayPayload()->size() != rows->size()) throw ChainSourceError(notSquare);

  // The undecoded rows are kept at hand because the error for an empty cell names the cell's type
  // tag, and that is read from the engine's form.
  const EngineJSON::Array* raw = rawRows(result, nested);
  // Rows are read apart from one another, so a large matrix's are shared out between threads; a
  // failure is that of the first row to fail, as it would be row by row.
  const std::size_t count = rows->size();
  std::vector<EngineJSON::Array> read(count);
  ChainParallelBatches::forEach(count, 8, rowThreadsFrom(count), [&](std::size_t i) {
    // The undecoded rows are found by a more lenient search than the decoded ones, so they may be
    // missing or shorter. In that case the tag check is skipped and the decoded cell decides
    // alone.
    const EngineJSON::Array* rawCells = raw != nullptr && i < raw->size() ? itemsOf(&(*raw)[i]) : nullptr;
    const EngineJSON::Array& cells = *(*rows)[i].arrayPayload();
    EngineJSON::Array& row = read[i];
    row.reserve(cells.size());
    for (std::size_t j = 0; j < cells.size(); ++j) {
      if (rawCells != nullptr && j < rawCells->size()) {
        const EngineJSON& rawCell = (*rawCells)[j];
        const EngineJSON::Object* object = rawCell.objectPayload();
        const EngineJSON* type = object != nullptr && !object->empty() ? rawCell.member("$type") : nullptr;
        const std::string* typeName = type != nullptr ? type->stringPayload() : nullptr;
        // This must come before the object test below: a null cell decodes to something other than
        // an object and would otherwise get the other message. A cell tagged "null" reports
        // "Cannot read properties of null (reading 'numerator')".
        if (typeName != nullptr && (*typeName == "null" || *typeName == "undefined"))
          throw ChainSourceError("Cannot read properties of " + *typeName + " (reading 'numerator')");
      }
      if (cells[j].objectPayload() == nullptr) throw ChainSourceError("Cannot convert undefined to a BigInt");
      row.push_back(exactCell(cells[j]));
    }
  });
  EngineJSON::Array answer;
  answer.reserve(count);
  for (EngineJSON::Array& row : read) answer.emplace_back(std::move(row));
  return answer;
}

// Writes one tagged object for each mass, in the given order, with the state id as a tagged string
// and the probability as a rational. A mass of 1/2 on state A gives stateId "A" and probability 1
// over 2. Nothing is merged, summed or checked here.
EngineJSON ChainWorkspaceTools::startingDistributionArgument(const std::vector<ChainStartingMass>& masses) {
  EngineJSON::Array items;
  items.reserve(masses.size());
  for (const ChainStartingMass& mass : masses)
    items.push_back(ChainCanonicalCodec::objectValue({{"stateId", EngineJSON::Object{{"$type", "string"}, {"value", mass.stateId}}},
                                                      {"probability", ChainCanonicalCodec::rationalValue(mass.numerator, mass.denominator)}}));
  return taggedArray(std::move(items));
}

std::optional<EngineJSON> ChainWorkspaceTools::commitStartingDistribution(const ::ChainCanvasSnapshot& snapshot,
                                                                          const std::optional<std::vector<ChainStartingMass>>& masses,
                                                                          const std::optional<EngineJSON>& parameterValues) {
  // Nothing stored commits to nothing: the graph is not decoded (nor copied) for it.
  if (!masses) return std::nullopt;
  return ChainToolPresentation::commitStartingDistribution(native().graph(snapshot.graphJSON), masses, overrides(parameterValues));
}

std::optional<EngineJSON> ChainWorkspaceTools::libraryCoupling(const ::ChainCanvasSnapshot& snapshot,
                                                               const std::optional<EngineJSON>& coupling) {
  const ::ChainGraph graph = native().graph(snapshot.graphJSON);
  // The coupling is first matched with the graph and the outcome is then prepared for storing.
  // Either step may leave none, and the method then returns none.
  const std::optional<ChainValue> fitting = ChainLibraryDocument::coupling(graph, chainValue(coupling));
  // chainText is the canonical form that ChainWorkspaceSource::libraryInput stores as well, so the
  // coupling is prepared against the same text as the saved entry.
  const std::optional<ChainValue> stored = ChainLibraryDocument::storedCoupling(fitting, graph.chainText());
  return stored ? std::optional<EngineJSON>(engineJSONFromChainValue(*stored)) : std::nullopt;
}

ChainPreparedLibraryEntry ChainWorkspaceTools::prepareLibraryEntry(const ChainLibraryEntry& entry, const std::string& selfLoopDisplay) {
  // Text and coupling are restored together, and the graph drawn below is the one that comes out
  // of this step. An entry that cannot be restored throws before anything is drawn.
  const ChainBuiltGraph restored = ChainLibraryDocument::restoreCoupledGraph(entry.text, chainValue(entry.graphCoupling));
  ::ChainCanvasSnapshot snapshot =
      native().edits().snapshot(restored.graph, std::nullopt, displayOptions(entry.probabilityDisplay, selfLoopDisplay), false);
  std::optional<EngineJSON> coupling;
  // Taken from the restored graph and not from the entry, so a coupling that was not restored is
  // not handed on.
  if (restored.coupling) coupling = engineJSONFromChainValue(restored.coupling->jsonValue());
  return {std::move(snapshot), std::move(coupling)};
}

// Compares the graph and its coupling with the stored text and stored coupling, without drawing
// anything. The display settings and the entry's name are not passed, so changing them alone does
// not count as a difference.
bool ChainWorkspaceTools::differsFromLibraryEntry(const ::ChainCanvasSnapshot& snapshot, const std::optional<EngineJSON>& coupling,
                                                  const ChainLibraryEntry& entry) {
  return ChainLibraryDocument::differsFromStored(native().graph(snapshot.graphJSON), chainValue(coupling), entry.text,
                                                 chainValue(entry.graphCoupling));
}

::ChainCanvasSnapshot ChainWorkspaceTools::snapshotShowingSelfLoops(const ::ChainCanvasSnapshot& snapshot) {
  // Draws the same graph JSON again with the same probability display; the self-loop setting is
  // the one thing replaced.
  return native().snapshotForText(snapshot.graphJSON, displayOptions(snapshot.probabilityDisplay, "show"), false);
}

ChainWorkspaceViewPreferencesSnapshot ChainWorkspaceTools::viewPreferencesSnapshot(const std::optional<std::string>& text) {
  return chainViewPreferencesSnapshot(text);
}

WorkspaceViewColor ChainWorkspaceTools::viewColor(const std::string& text) { return WorkspaceViewColor::named(text); }

// Finite values are held between 0 and 1: 1.7 becomes 1 and -0.2 becomes 0. NaN and the infinities
// become 0.55, and the test has to come first because clamp would let NaN through.
double ChainWorkspaceTools::normalizedCurveStrength(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.55; }

// Trims and lowercases before comparing, so " Dim " gives "dim". Any other text, an empty one
// included, gives "show", so the caller gets one of three values and no error.
std::string ChainWorkspaceTools::normalizedSelfLoopDisplay(const std::string& text) {
  std::string display = UnicodeText::lowercased(trimmingWhitespace(text));
  return display == "dim" || display == "hide" ? display : "show";
}

std::optional<std::int64_t> ChainWorkspaceTools::parsedAngularDivisions(const std::string& text) {
  const std::optional<double> number = ChainCoordinates::parseNumber(text);
  // Text that is not a number gives none, while a number that does not fit, such as 2.5, throws
  // below; callers have to handle both.
  if (!number) return std::nullopt;
  // This is 2 to the 63rd, which a double holds exactly; the largest 64-bit integer would be
  // rounded up to it. The upper test therefore refuses the limit itself, while the lower one
  // accepts its negative, which does fit.
  constexpr double limit = 9223372036854775808.0;
  if (!std::isfinite(*number) || std::trunc(*number) != *number || *number < -limit || *number >= limit)
    throw EngineJSON::DecodingError("Angular divisions do not fit an Int.");
  // Must stay behind the checks above, because converting a double that is out of range for the
  // integer type is undefined.
  return static_cast<std::int64_t>(*number);
}

std::string ChainWorkspaceTools::changingAngularDivisions(const std::string& graphJSON, std::int64_t angularDivisionsPreference,
                                                          std::int64_t divisions, const std::string& polarAxisPreference) {
  const ::ChainGraph graph = native().graph(graphJSON);
  const ::ChainGraph changed = ChainCoordinates::changingAngularDivisions(graph, angularDivisionsPreference, divisions, polarAxisPreference);
  // An unchanged graph returns the given text byte for byte, so a caller comparing texts sees no
  // edit. Writing it anew could differ in layout alone.
  return changed == graph ? graphJSON : changed.jsonText();
}

std::string ChainWorkspaceTools::changingPolarAxis(const std::string& graphJSON, const std::string& polarAxis) {
  // Writes the JSON anew even when the axis stays the same, so the text may differ from the input
  // without a change to the graph; settingGrid does likewise.
  return ChainCoordinates::changingPolarAxis(native().graph(graphJSON), polarAxis).jsonText();
}

std::string ChainWorkspaceTools::settingGrid(const std::string& graphJSON, const std::string& grid, std::int64_t angularDivisions) {
  return ChainCoordinates::settingGrid(native().graph(graphJSON), grid, angularDivisions).jsonText();
}

std::string ChainWorkspaceTools::libraryDocumentJSON(const std::string& graphJSON, std::int64_t angularDivisionsPreference,
                                                     const std::optional<EngineJSON>& coupling) {
  return ChainLibraryDocument::jsonText(native().graph(graphJSON), angularDivisionsPreference, chainValue(coupling));
}

// The order of the colours does not matter, since the lighter one goes on top. White and black
// give 1.05 / 0.05 = 21, the largest ratio for valid colours, and two equal colours give 1.
double ChainWorkspaceTools::contrastRatio(const std::string& colorA, const std::string& colorB) {
  const double a = relativeLuminance(colorA);
  const double b = relativeLuminance(colorB);
  // Needed because comparisons with NaN are false: with an unreadable second colour, max and min
  // would both return the first, and the ratio would come out as 1.
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace zelvora
