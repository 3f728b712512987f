/*
 * Checks the validation between untyped JSON requests and the typed values the export services
 * work with: request envelopes, export files, clipboard text and exact fractions. Most tests feed
 * one well-formed payload and then a table of near misses that must all give the same user-visible
 * message. The bundled exact value is read from files written to a temporary folder, so missing,
 * malformed and wrongly shaped documents can be told apart.
 */
#include "Export/WorkspaceExportServices.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Export/WorkspaceExportServiceError.hpp"

namespace zelvora::workspace_export_services_tests {
namespace {

EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

// Returns the description of a WorkspaceExportServiceError, or an empty string when nothing is
// thrown. A JSON decoding error is not caught here, so it cannot pass for a service error.
std::string failure(const std::function<void()>& body) {
  try {
    body();
  } catch (const WorkspaceExportServiceError& error) {
    return error.description();
  }
  return "";
}

constexpr const char* invalidFile = "The export file or its encoded contents are invalid.";
constexpr const char* invalidDetails = "The exact-value payload is invalid.";

TEST(WorkspaceExportServices, RequestEnvelope) {
  constexpr const char* missing = "Native export requires a service and payload.";
  // A missing payload, a service that is not text, a missing service and a value that is not an
  // object share one message.
  for (const char* bad : {R"({"service":"export.save"})", R"({"service":7,"payload":{}})", R"({"payload":{}})", "[]", "null"})
    EXPECT_EQ(failure([&] { WorkspaceExportServices::request(json(bad)); }), missing) << bad;
  // The payload key must be present, but its value may be null: judging the payload is left to the
  // service that receives it.
  const WorkspaceExportServices::Request request = WorkspaceExportServices::request(json(R"({"service":"x","payload":null})"));
  EXPECT_EQ(request.service, "x");
  EXPECT_TRUE(request.payload.isNull());
}

TEST(WorkspaceExportServices, ExportFilesAreCheckedBeforeTheirType) {
  // The arguments are raw JSON fragments, quotes included, so a case can also pass a number or
  // null where text is expected.
  const auto payload = [](const std::string& filename, const std::string& mimeType, const std::string& base64) {
    return json(R"({"filename":)" + filename + R"(,"mimeType":)" + mimeType + R"(,"base64":)" + base64 + "}");
  };
  // The eight base64 characters decode to the six bytes of "<svg/>". They include "+", which
  // belongs to the standard alphabet.
  const WorkspaceExportFile file = WorkspaceExportServices::exportFile(payload(R"("chain.svg")", R"("image/svg+xml")", R"("PHN2Zy8+")"));
  EXPECT_EQ(file, (WorkspaceExportFile{"chain.svg", "image/svg+xml", QByteArray("<svg/>")}));
  // A space in the name is fine, and the extension is not compared with the type: "a b.x" passes
  // for all three.
  for (const char* type : {"image/png", "image/jpeg", "application/json"})
    EXPECT_EQ(WorkspaceExportServices::exportFile(payload(R"("a b.x")", std::string("\"") + type + "\"", R"("YQ==")")).data,
              QByteArray("a"));
  // Empty base64 text is valid and gives a file of zero bytes.
  EXPECT_EQ(WorkspaceExportServices::exportFile(payload(R"("empty.json")", R"("application/json")", R"("")")).data, QByteArray());

  // The filename must be a plain, non-empty name without a folder part, so ".." and a trailing
  // slash fail. Base64 is read strictly: a line break, missing or misplaced padding, the URL
  // alphabet and a leading space are all refused, even where a lenient decoder would still produce
  // bytes. Types are matched case-sensitively, and an unsupported one is repeated in its message.
  struct Case {
    std::string filename, mimeType, base64, message;
  } cases[] = {
      {R"("out/chain.svg")", R"("image/png")", R"("YQ==")", invalidFile},
      {R"("")", R"("image/png")", R"("YQ==")", invalidFile},
      {R"("..")", R"("image/png")", R"("YQ==")", invalidFile},
      {R"("chain/")", R"("image/png")", R"("YQ==")", invalidFile},
      {R"(7)", R"("image/png")", R"("YQ==")", invalidFile},
      {R"("a.png")", R"(null)", R"("YQ==")", invalidFile},
      {R"("a.png")", R"("image/png")", R"("YWJj\nZA==")", invalidFile},
      {R"("a.png")", R"("image/png")", R"("YQ")", invalidFile},
      {R"("a.png")", R"("image/png")", R"("Y===")", invalidFile},
      {R"("a.png")", R"("image/png")", R"("YQ=a")", invalidFile},
      {R"("a.png")", R"("image/png")", R"("YQ-_")", invalidFile},
      {R"("a.png")", R"("image/png")", R"(" YQ=")", invalidFile},
      {R"("a.txt")", R"("text/plain")", R"("YQ==")", "Unsupported export format: text/plain"},
      {R"("a.png")", R"("IMAGE/PNG")", R"("YQ==")", "Unsupported export format: IMAGE/PNG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure([&] { WorkspaceExportServices::exportFile(payload(c.filename, c.mimeType, c.base64)); }), c.message)
        << c.filename << " " << c.mimeType << " " << c.base64;
}

TEST(WorkspaceExportServices, ClipboardText) {
  // Empty text can be copied. Only an absent or non-text value is an error.
  EXPECT_EQ(WorkspaceExportServices::clipboardText(json(R"({"text":""})")), "");
  EXPECT_EQ(WorkspaceExportServices::clipboardText(json(R"({"text":"1/2"})")), "1/2");
  for (const char* bad : {R"({"text":null})", R"({})", R"("text")"})
    EXPECT_EQ(failure([&] { WorkspaceExportServices::clipboardText(json(bad)); }), "Clipboard text is missing.") << bad;
}

TEST(WorkspaceExportServices, ExactValueDetailsMatchTheirDigitCounts) {
  const auto details = [](const std::string& numerator, const std::string& denominator, const std::string& counts) {
    return json(R"({"details":{"numerator":)" + numerator + R"(,"denominator":)" + denominator + "," + counts + "}}");
  };
  // The minus sign is not a digit, so "-12" goes with a count of 2.
  EXPECT_EQ(WorkspaceExportServices::exactValueDetails(details(R"("-12")", R"("7")", R"("numeratorDigits":2,"denominatorDigits":1)")),
            (WorkspaceExactValueDetails{"-12", "7", 2, 1}));
  // Several rows have counts that agree with the text, so the text itself must be what fails: "07"
  // has a leading zero, "+12" a plus sign, and "-" and the empty denominator have no digits
  // although their count of 0 is correct. Others keep valid numbers and break the counts instead:
  // 3 for "12", the fraction 2.5, or a count given as text.
  struct Case {
    std::string numerator, denominator, counts;
  } bad[] = {
      {R"("12")", R"("07")", R"("numeratorDigits":2,"denominatorDigits":2)"},
      {R"("+12")", R"("7")", R"("numeratorDigits":2,"denominatorDigits":1)"},
      {R"("1.5")", R"("2")", R"("numeratorDigits":2,"denominatorDigits":1)"},
      {R"("12")", R"("7")", R"("numeratorDigits":3,"denominatorDigits":1)"},
      {R"("-")", R"("7")", R"("numeratorDigits":0,"denominatorDigits":1)"},
      {R"("12")", R"("")", R"("numeratorDigits":2,"denominatorDigits":0)"},
      {R"("12")", R"("7")", R"("numeratorDigits":2.5,"denominatorDigits":1)"},
      {R"("12")", R"("7")", R"("numeratorDigits":"2","denominatorDigits":1)"},
      {R"(12)", R"("7")", R"("numeratorDigits":2,"denominatorDigits":1)"},
  };
  for (const Case& c : bad)
    EXPECT_EQ(failure([&] { WorkspaceExportServices::exactValueDetails(details(c.numerator, c.denominator, c.counts)); }),
              invalidDetails)
        << c.numerator << " / " << c.denominator << " " << c.counts;
  // A payload without the details object gives the same message as bad details.
  EXPECT_EQ(failure([&] { WorkspaceExportServices::exactValueDetails(json("{}")); }), invalidDetails);

  // The written text is decoded before it is compared, so the test fixes the members and their
  // values and leaves the layout free.
  const EngineJSON written = EngineJSON::decode(WorkspaceExactValueDetails{"-12", "7", 2, 1}.jsonText());
  EXPECT_EQ(written, json(R"({"numerator":"-12","denominator":"7","numeratorDigits":2,"denominatorDigits":1})"));
}

TEST(WorkspaceExportServices, OnlyTheBundledExactValueIsKnownAndLoaded) {
  EXPECT_EQ(WorkspaceExportServices::exactValueID(json(R"({"valueId":"cover-time-hypercube-5"})")), "cover-time-hypercube-5");
  // An unlisted identifier, a missing one, a number and a null payload all read as not found.
  for (const char* bad : {R"({"valueId":"cover-time-hypercube-4"})", R"({})", R"({"valueId":5})", "null"})
    EXPECT_EQ(failure([&] { WorkspaceExportServices::exactValueID(json(bad)); }), "Exact value not found.") << bad;

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The file object is destroyed when the lambda returns, which flushes and closes it before the
  // path is loaded. Opening for writing truncates, so the loop below can reuse "bad.json".
  const auto document = [&](const char* name, const QByteArray& contents) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return folder.filePath(name).toStdString();
  };
  // The fraction is returned as written, and members other than "exact" are ignored.
  EXPECT_EQ(WorkspaceExportServices::loadBundledExactValue(document("good.json", R"({"exact":"123/4","other":1})")), "123/4");
  EXPECT_EQ(failure([&] { WorkspaceExportServices::loadBundledExactValue(folder.filePath("none.json").toStdString()); }),
            "The bundled Q5 exact-value artifact is missing.");
  for (const char* contents : {R"({"exact":5})", R"(["exact"])", R"({})"})
    EXPECT_EQ(failure([&] { WorkspaceExportServices::loadBundledExactValue(document("bad.json", contents)); }),
              "The bundled Q5 exact-value artifact is invalid.")
        << contents;
  // Text that is not JSON surfaces as the decoder's own exception, so a caller that handles only
  // service errors does not catch it.
  EXPECT_THROW(WorkspaceExportServices::loadBundledExactValue(document("broken.json", "{")), EngineJSON::DecodingError);
}

TEST(WorkspaceExportServices, ContainsNonDigit) {
  // Empty text contains no offending character, so the answer is false. Code that needs at least
  // one digit must check for emptiness itself.
  EXPECT_FALSE(WorkspaceExportServices::containsNonDigit(""));
  EXPECT_FALSE(WorkspaceExportServices::containsNonDigit("0123456789"));
  EXPECT_TRUE(WorkspaceExportServices::containsNonDigit("12a"));
  // Only ASCII 0 to 9 count as digits. A digit of another script is refused, though Unicode
  // classes it as one.
  EXPECT_TRUE(WorkspaceExportServices::containsNonDigit("\xD9\xA3"));  // ARABIC-INDIC DIGIT THREE
}

} // namespace
} // namespace zelvora::workspace_export_services_tests
