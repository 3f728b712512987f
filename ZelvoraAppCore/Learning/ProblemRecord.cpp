/*
 * Turns the stored texts of a problem into content blocks on request and handles the record's
 * JSON, hash and equality. Statement and solution pass through the HTML parser, the solution after
 * being cut into steps, whereas hints go straight to the inline math reader. JSON reading and
 * writing use the same thirteen keys, and hash and equality cover the same thirteen fields, so a
 * new field has to be added in all four places.
 */
#include "Learning/ProblemRecord.hpp"

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/ProblemHTMLParser.hpp"
#include "Learning/ProblemSolutionSteps.hpp"
#include "Learning/RecordHasher.hpp"
#include "Learning/ReferenceInlineParser.hpp"
#include "Text/TextPattern.hpp"

namespace zelvora {

namespace {

using Texts = std::vector<std::string>;

// Lists are equal when they have the same length and match pairwise in order.
bool textsEqual(const Texts& lhs, const Texts& rhs) {
  return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
                    [](const std::string& l, const std::string& r) { return recordTextsEqual(l, r); });
}

} // namespace

std::vector<ReferenceContentNode> ProblemRecord::bodyBlocks() const { return ProblemHTMLParser::parse(bodyHtml); }

std::vector<std::vector<ReferenceContentNode>> ProblemRecord::hintBlocks() const {
  std::vector<std::vector<ReferenceContentNode>> blocks;
  for (const std::string& hint : hints)
    blocks.push_back({ReferenceContentNode::container("paragraph", ReferenceInlineParser::mathSegments(hint))});
  return blocks;
}

// Steps are parsed separately, so an element left open in one cannot reach into the next. A blank
// solution gives an empty list.
std::vector<std::vector<ReferenceContentNode>> ProblemRecord::solutionStepBlocks() const {
  std::vector<std::vector<ReferenceContentNode>> blocks;
  for (const std::string& step : ProblemSolutionSteps::split(solutionHtml)) blocks.push_back(ProblemHTMLParser::parse(step));
  return blocks;
}

// Trimming first keeps an outer run from turning into a space: "  Number \n Theory " becomes
// "Number Theory".
std::string ProblemRecord::collapseWhitespace() const {
  static const TextPattern runs("\\s+");
  return runs.replacingAll(trimmingWhitespaceAndNewlines(category), " ");
}

// The values fill the members by position. Since most are strings, two swapped lines would still
// compile and silently exchange fields, so the order must follow the declaration in the struct.
ProblemRecord ProblemRecord::readJSON(const RecordJSON::ObjectReader& reader) {
  return ProblemRecord{reader.required<std::string>("uuid"),
                       reader.required<std::string>("slug"),
                       reader.required<std::string>("problemNumber"),
                       reader.required<std::string>("title"),
                       reader.required<std::string>("category"),
                       reader.required<std::string>("difficulty"),
                       reader.required<std::string>("bodyHtml"),
                       reader.required<std::string>("answerType"),
                       reader.required<Texts>("topics"),
                       reader.required<Texts>("relatedSlugs"),
                       reader.required<std::string>("editorialStatus"),
                       reader.required<Texts>("hints"),
                       reader.required<std::string>("solutionHtml")};
}

void ProblemRecord::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("uuid", uuid);
  writer.field("slug", slug);
  writer.field("problemNumber", problemNumber);
  writer.field("title", title);
  writer.field("category", category);
  writer.field("difficulty", difficulty);
  writer.field("bodyHtml", bodyHtml);
  writer.field("answerType", answerType);
  writer.field("topics", topics);
  writer.field("relatedSlugs", relatedSlugs);
  writer.field("editorialStatus", editorialStatus);
  writer.field("hints", hints);
  writer.field("solutionHtml", solutionHtml);
}

// Equal records must hash alike, so whatever difference recordTextsEqual overlooks must not affect
// the hasher either.
std::size_t ProblemRecord::hashValue() const {
  RecordHasher hasher;
  for (const std::string* field : {&uuid, &slug, &problemNumber, &title, &category, &difficulty, &bodyHtml, &answerType})
    hasher.add(std::string_view(*field));
  hasher.add(topics);
  hasher.add(relatedSlugs);
  hasher.add(std::string_view(editorialStatus));
  hasher.add(hints);
  hasher.add(std::string_view(solutionHtml));
  return hasher.value();
}

// Texts are compared through recordTextsEqual rather than by plain string equality, inside the
// lists as well.
bool operator==(const ProblemRecord& lhs, const ProblemRecord& rhs) {
  return recordTextsEqual(lhs.uuid, rhs.uuid) && recordTextsEqual(lhs.slug, rhs.slug) &&
         recordTextsEqual(lhs.problemNumber, rhs.problemNumber) && recordTextsEqual(lhs.title, rhs.title) &&
         recordTextsEqual(lhs.category, rhs.category) && recordTextsEqual(lhs.difficulty, rhs.difficulty) &&
         recordTextsEqual(lhs.bodyHtml, rhs.bodyHtml) && recordTextsEqual(lhs.answerType, rhs.answerType) &&
         textsEqual(lhs.topics, rhs.topics) && textsEqual(lhs.relatedSlugs, rhs.relatedSlugs) &&
         recordTextsEqual(lhs.editorialStatus, rhs.editorialStatus) && textsEqual(lhs.hints, rhs.hints) &&
         recordTextsEqual(lhs.solutionHtml, rhs.solutionHtml);
}

} // namespace zelvora
