/*
 * Builds the reference document from two web answers, the bootstrap settings and the chapters, and
 * reports section views. The answers are decoded into private transfer types that mirror the JSON,
 * and document() then converts these into the public model, parsing Markdown on the way. The two
 * transfers run side by side, and a failure of either fails the whole document. Reporting a view,
 * by contrast, drops its failures silently.
 */
#include "Learning/ReferenceAPIClient.hpp"

#include <exception>
#include <optional>
#include <vector>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/LearningWebRequest.hpp"
#include "Learning/RecordJSON.hpp"
#include "Learning/ReferenceMarkdownParser.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora {

namespace {

using Error = ReferenceAPIClientError;

// The site settings of the bootstrap answer; only the part breaks are read.
struct BootstrapDTO {
  struct Settings {
    ReferencePartBreaks referencePartBreaks;

    static Settings readJSON(const RecordJSON::ObjectReader& reader) {
      return {reader.required<ReferencePartBreaks>("referencePartBreaks")};
    }
  };

  Settings settings;

  static BootstrapDTO readJSON(const RecordJSON::ObjectReader& reader) { return {reader.required<Settings>("settings")}; }
};

// A section as the service sends it, with its body still in Markdown; section() makes the parsed
// form.
struct SectionDTO {
  std::string id;
  std::string number;
  std::string title;
  std::string referenceKey;
  std::string status;
  std::string type;
  std::optional<std::string> lede;
  // Required of a live section.
  std::optional<std::string> bodyMarkdown;

  bool isLive() const { return status == "live"; }

  static SectionDTO readJSON(const RecordJSON::ObjectReader& reader) {
    SectionDTO section{reader.required<std::string>("id"),
                       reader.required<std::string>("number"),
                       reader.required<std::string>("title"),
                       reader.required<std::string>("referenceKey"),
                       reader.required<std::string>("status"),
                       reader.required<std::string>("type"),
                       reader.optional<std::string>("lede"),
                       std::nullopt};
    // The status decides how strict the body is: a "live" section without bodyMarkdown fails the
    // whole decoding, while one with another status reads it as absent. The status must therefore
    // be read first.
    section.bodyMarkdown = section.isLive() ? std::optional(reader.required<std::string>("bodyMarkdown"))
                                            : reader.optional<std::string>("bodyMarkdown");
    return section;
  }

  // Only a live section's body is parsed; the others get no content.
  ReferenceSection section() const {
    return ReferenceSection{id,   number, title, referenceKey, status,
                            type, lede,   isLive() ? ReferenceMarkdownParser::parse(bodyMarkdown.value_or(""))
                                                   : std::vector<ReferenceContentNode>()};
  }
};

struct ChapterDTO {
  std::string id;
  std::string number;
  std::string title;
  std::string slug;
  std::string status;
  std::vector<SectionDTO> sections;

  static ChapterDTO readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("id"),     reader.required<std::string>("number"),
            reader.required<std::string>("title"),  reader.required<std::string>("slug"),
            reader.required<std::string>("status"), reader.required<std::vector<SectionDTO>>("sections")};
  }
};

struct ReferenceDTO {
  std::vector<ChapterDTO> chapters;

  static ReferenceDTO readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::vector<ChapterDTO>>("chapters")};
  }
};

// Joins the two answers, keeping chapters and sections in the order they were sent. Sections that
// are not live stay in the document, with empty content.
ReferenceDocument document(const BootstrapDTO& bootstrap, const ReferenceDTO& reference) {
  std::vector<ReferenceChapter> chapters;
  chapters.reserve(reference.chapters.size());
  for (const ChapterDTO& chapter : reference.chapters) {
    std::vector<ReferenceSection> sections;
    sections.reserve(chapter.sections.size());
    for (const SectionDTO& section : chapter.sections) sections.push_back(section.section());
    chapters.push_back(
        ReferenceChapter{chapter.id, chapter.number, chapter.title, chapter.slug, chapter.status, std::move(sections)});
  }
  return ReferenceDocument(bootstrap.settings.referencePartBreaks, std::move(chapters));
}

} // namespace

QUrl ReferenceAPIClient::defaultBaseURL() {
  // The address is worked out on the first call and reused afterwards.
  static const QUrl baseURL = WebServiceAddress::baseURL();
  return baseURL;
}

QCoro::Task<ReferenceDocument> ReferenceAPIClient::fetchDocument(std::stop_token stopToken) const {
  // Both requests are built before a transfer starts, so an exception while building either leaves
  // nothing running.
  HttpRequest bootstrapRequest = LearningWebRequest::request<Error>(baseURL_, "/api/public/bootstrap");
  HttpRequest referenceRequest = LearningWebRequest::request<Error>(baseURL_, "/api/reference");
  // The reference transfer stops with the caller, or on its own when the bootstrap fails.
  std::stop_source referenceStop;
  // Declared after referenceStop so that it is destroyed first; the callback can then never touch
  // a source that is gone. If the caller has already asked to stop, it runs right here.
  const std::stop_callback stopsReference(stopToken, [&referenceStop] { referenceStop.request_stop(); });

  // Both transfers are under way before either is awaited.
  auto bootstrap = LearningWebRequest::perform<Error>(session_, std::move(bootstrapRequest), stopToken);
  auto reference = LearningWebRequest::perform<Error>(session_, std::move(referenceRequest), referenceStop.get_token());

  QByteArray bootstrapBody;
  // C++ does not allow co_await inside a catch handler, so the failure is kept here and dealt with
  // after the handler has ended.
  std::exception_ptr bootstrapFailure;
  try {
    bootstrapBody = co_await std::move(bootstrap);
  } catch (...) {
    bootstrapFailure = std::current_exception();
  }
  if (bootstrapFailure) {
    // The reference is told to stop and then awaited, so its transfer has ended before the caller
    // sees the bootstrap's failure.
    referenceStop.request_stop();
    try {
      co_await std::move(reference);
    } catch (...) {
      // The bootstrap's failure is the one reported.
    }
    std::rethrow_exception(bootstrapFailure);
  }
  // A failure of the reference transfer leaves from here as it is; the bootstrap has already
  // finished, so nothing needs stopping.
  const QByteArray referenceBody = co_await std::move(reference);

  // Decoding waits until both bodies are in. The bootstrap goes first, so its error is the one
  // thrown when both are malformed.
  const auto bootstrapDTO = LearningWebRequest::decode<BootstrapDTO>(bootstrapBody);
  const auto referenceDTO = LearningWebRequest::decode<ReferenceDTO>(referenceBody);
  co_return document(bootstrapDTO, referenceDTO);
}

// Sends a POST for the trimmed id, so " s1 " is recorded under "/api/reference/sections/s1/view".
// A blank id, one that cannot be escaped or an address that gives no request ends the call without
// sending anything.
QCoro::Task<void> ReferenceAPIClient::recordSectionView(std::string sectionID, std::stop_token stopToken) const {
  const std::string trimmed = trimmingWhitespaceAndNewlines(sectionID);
  if (trimmed.empty()) co_return;
  const std::optional<std::string> escaped = LearningWebRequest::escapePathComponent(trimmed);
  if (!escaped) co_return;
  std::optional<HttpRequest> request =
      LearningWebRequest::makeRequest(baseURL_, "/api/reference/sections/" + *escaped + "/view", "POST");
  if (!request) co_return;
  // The catch also takes in a stop by the caller, so awaiting this task does not report whether
  // the view was recorded.
  try {
    auto performing = LearningWebRequest::perform<Error>(session_, std::move(*request), std::move(stopToken));
    co_await std::move(performing);
  } catch (...) {
    // A view that could not be recorded changes nothing for the reader.
  }
}

} // namespace zelvora
