/*
 * Decides which problems pass the current filters, keeps the chip selections consistent and draws
 * a random visible problem. visibleProblems() normalizes the query once and runs matchesFilters()
 * on each problem, and pickRandomProblem() draws from that same list. Difficulties and progress
 * are compared as labels, so the filters and the chip counts go through canonicalDifficulty() and
 * progressLabel() alike. An empty selection set stands for "All", which is therefore not stored in
 * it by the toggles' own handling of a full group.
 */
#include "Learning/ProblemCatalogFilters.hpp"

#include <algorithm>
#include <cstring>

#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Learning/ProblemProgressPresentation.hpp"
#include "Library/WorkspaceLibraryNameOrder.hpp"
#include "Text/UnicodeText.hpp"

using zelvora::ProblemRecord;

const std::vector<std::string>& ProblemCatalogFilters::difficultyLabels() {
  static const std::vector<std::string> labels{"Easy", "Medium", "Hard"};
  return labels;
}

const std::vector<std::string>& ProblemCatalogFilters::progressLabels() {
  // toggleProgress() counts on "All" being one of these labels.
  static const std::vector<std::string> labels{"All", "Not viewed", "Opened", "Attempted", "Correct", "Complete"};
  return labels;
}

std::string ProblemCatalogFilters::normalizedQuery() const {
  return zelvora::WorkspaceLibraryNameOrder::searchKey(search);
}

// The query is expected in the form normalizedQuery() returns; the raw search text is not
// normalized here.
bool ProblemCatalogFilters::matchesFilters(const ProblemRecord& problem, const std::string& query,
                                           const ProgressLookup& progress) const {
  // This text serves as the problem's category label, here and in categoryOptions().
  const std::string label = problem.collapseWhitespace();
  const bool queryPasses = zelvora::WorkspaceLibraryNameOrder::nameMatches(
      problem.problemNumber + " " + problem.title + " " + label, query);
  const std::string topic = trimmingWhitespaceAndNewlines(topicFilter);
  // Both sides are trimmed but case still counts: " Dice " matches "Dice", "dice" does not.
  const bool topicPasses = topic.empty() || std::ranges::any_of(problem.topics, [&](const std::string& entry) {
                             return trimmingWhitespaceAndNewlines(entry) == topic;
                           });
  const bool categoryPasses = category == "All" || label == category;
  // The selection is looked up by canonical label, so a problem written " easy" passes when "Easy"
  // is selected.
  const bool difficultyPasses = difficulties.empty() || difficulties.contains(canonicalDifficulty(problem));
  const bool progressPasses = selectedProgress.empty() || selectedProgress.contains(progressLabel(problem, progress));
  return queryPasses && topicPasses && categoryPasses && difficultyPasses && progressPasses;
}

std::vector<ProblemRecord> ProblemCatalogFilters::visibleProblems(const std::vector<ProblemRecord>& problems,
                                                                  const ProgressLookup& progress) const {
  const std::string query = normalizedQuery();
  std::vector<ProblemRecord> visible;
  for (const ProblemRecord& problem : problems)
    if (matchesFilters(problem, query, progress)) visible.push_back(problem);
  return visible;
}

std::vector<std::string> ProblemCatalogFilters::categoryOptions(const std::vector<ProblemRecord>& problems) {
  std::vector<std::string> labels;
  for (const ProblemRecord& problem : problems) {
    std::string label = problem.collapseWhitespace();
    // Exact comparison: labels that differ in case stay separate entries.
    if (!label.empty() && std::ranges::find(labels, label) == labels.end()) labels.push_back(std::move(label));
  }
  if (labels.empty())
    return {"Expected value", "Return time", "Optimal strategy", "Probability", "Two-player game", "N-player game"};
  const zelvora::WorkspaceLibraryNameOrder order(zelvora::WorkspaceLibraryNameOrder::Folding::caseOnly);
  // The stable sort leaves labels that the order ranks equal in order of first appearance.
  std::ranges::stable_sort(labels, [&](const std::string& a, const std::string& b) { return order.ascending(a, b); });
  return labels;
}

// " hard " becomes "Hard"; an unlisted "Expert" is returned trimmed with its own case, and a blank
// difficulty as an empty string. An unlisted one thus passes when no difficulty is selected but
// matches none of the listed chips.
std::string ProblemCatalogFilters::canonicalDifficulty(const ProblemRecord& problem) {
  std::string difficulty = trimmingWhitespaceAndNewlines(problem.difficulty);
  const std::string folded = UnicodeText::lowercased(difficulty);
  for (const std::string& label : difficultyLabels())
    if (UnicodeText::lowercased(label) == folded) return label;
  return difficulty;
}

std::string ProblemCatalogFilters::progressLabel(const ProblemRecord& problem, const ProgressLookup& progress) {
  // A problem without a record is passed on as an empty optional, so it gets its label from the
  // same place as the others.
  return ProblemProgressPresentation::listLabel(progress(problem.slug));
}

std::int64_t ProblemCatalogFilters::difficultyCount(const std::vector<ProblemRecord>& problems, const std::string& label) {
  return std::ranges::count_if(problems, [&](const ProblemRecord& problem) { return canonicalDifficulty(problem) == label; });
}

std::int64_t ProblemCatalogFilters::progressCount(const std::vector<ProblemRecord>& problems, const std::string& label,
                                                  const ProgressLookup& progress) {
  return std::ranges::count_if(problems,
                               [&](const ProblemRecord& problem) { return progressLabel(problem, progress) == label; });
}

bool ProblemCatalogFilters::difficultySelected(const std::string& label) const {
  return label == "All" ? difficulties.empty() : difficulties.contains(label);
}

bool ProblemCatalogFilters::progressSelected(const std::string& label) const {
  return label == "All" ? selectedProgress.empty() : selectedProgress.contains(label);
}

void ProblemCatalogFilters::clearDifficulties() { difficulties.clear(); }

namespace {

void toggle(std::set<std::string>& selection, const std::string& label) {
  // erase() returns how many entries it removed, so 0 means the label was not selected and is
  // added.
  if (!selection.erase(label)) selection.insert(label);
}

}  // namespace

void ProblemCatalogFilters::toggleDifficulty(const std::string& label) {
  toggle(difficulties, label);
  // With "Easy" and "Medium" selected, adding "Hard" makes three of three and empties the set.
  // Sizes are compared, not contents, so the label must come from difficultyLabels();
  // clearDifficulties() serves for "All".
  if (difficulties.size() == difficultyLabels().size()) difficulties.clear();
}

void ProblemCatalogFilters::toggleProgress(const std::string& label) {
  if (label == "All") {
    selectedProgress.clear();
    return;
  }
  toggle(selectedProgress, label);
  // The 1 stands for "All", which is never in the set: the fifth selected label makes 5 + 1 = 6
  // and clears the selection.
  if (progressLabels().size() == selectedProgress.size() + 1) selectedProgress.clear();
}

void ProblemCatalogFilters::resetFilters() {
  search.clear();
  category = "All";
  difficulties.clear();
  selectedProgress.clear();
  topicFilter.clear();
}

std::size_t ProblemCatalogFilters::uniformIndex(std::size_t count, const RandomBytes& randomBytes) {
  const auto draw = [&] {
    const std::vector<std::uint8_t> bytes = randomBytes(sizeof(std::uint64_t));
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
  };
  const auto range = static_cast<std::uint64_t>(count);
  // The high 64 bits of the 128-bit product are the index, and the low 64 bits tell whether the
  // draw must be repeated. With count 3, a draw of 2^63 gives 1.5 × 2^64: index 1, low half 2^63,
  // accepted.
  auto product = static_cast<unsigned __int128>(draw()) * range;
  // The threshold is a remainder by range and so below it; a low half of at least range can skip
  // the division. For count 3 the threshold is 1, so just the draw 0 is repeated, leaving equally
  // many draws for each index.
  if (static_cast<std::uint64_t>(product) < range) {
    // The low band 0 ≤ low < 2^64 mod range would favour some results: draw again there.
    const std::uint64_t threshold = (0 - range) % range;
    while (static_cast<std::uint64_t>(product) < threshold) product = static_cast<unsigned __int128>(draw()) * range;
  }
  return static_cast<std::size_t>(product >> 64);
}

std::optional<ProblemRecord> ProblemCatalogFilters::pickRandomProblem(const std::vector<ProblemRecord>& problems,
                                                                      const ProgressLookup& progress,
                                                                      const RandomBytes& randomBytes) const {
  const std::vector<ProblemRecord> visible = visibleProblems(problems, progress);
  // uniformIndex() needs a count above 0.
  if (visible.empty()) return std::nullopt;
  // An empty randomBytes function selects the engine's secure source; passing one in lets the
  // caller determine the pick.
  return visible[uniformIndex(visible.size(), randomBytes ? randomBytes : RandomBytes(&zelvora::ChainDynamicsEngine::secureRandomBytes))];
}
