/*
 * Checks the payloads of native export requests and turns them into typed values before anything
 * is saved, copied or shown. request splits a message into service name and payload, and the other
 * functions each take the payload of one kind of service or load the bundled value. Refusals are
 * thrown as WorkspaceExportServiceError with a message meant for the requester. The functions keep
 * no state and can be called in any order.
 */
#include "Export/WorkspaceExportServices.hpp"

#include <algorithm>

#include <QFile>

#include "Export/WorkspaceExportServiceError.hpp"

namespace zelvora::WorkspaceExportServices {
namespace {

// Null stands for both a missing member and one of another type, so callers refuse the two alike.
// The pointer leads into value and must not outlive it.
const std::string* stringMember(const EngineJSON& value, std::string_view key) {
  const EngineJSON* member = value.member(key);
  return member == nullptr ? nullptr : member->stringPayload();
}

const std::int64_t* integerMember(const EngineJSON& value, std::string_view key) {
  const EngineJSON* member = value.member(key);
  return member == nullptr ? nullptr : member->integerPayload();
}

// A name that names no folder: not empty, no separator, not "." or "..", no NUL.
bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard Base64: whole quanta of four characters of the RFC 4648 alphabet, with at most two "="
// at the very end.
bool isStandardBase64(std::string_view text) {
  // "TQ==" passes with two padding characters and "TQ=" fails on its length. Empty text passes too
  // and stands for an empty file.
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // Only the counted padding is left out, so in "A===" the third "=" from the end is tested as
  // data and refused.
  return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isBase64Character);
}

// Being noreturn, these two let the code after a check dereference the pointers that were tested.
[[noreturn]] void invalidFile() { throw WorkspaceExportServiceError("The export file or its encoded contents are invalid."); }
[[noreturn]] void invalidDetails() { throw WorkspaceExportServiceError("The exact-value payload is invalid."); }

} // namespace

Request request(const EngineJSON& value) {
  const std::string* service = stringMember(value, "service");
  const EngineJSON* payload = value.member("payload");
  if (service == nullptr || payload == nullptr) throw WorkspaceExportServiceError("Native export requires a service and payload.");
  // The payload may be of any JSON type here; the function for the service checks its members.
  return {*service, *payload};
}

WorkspaceExportFile exportFile(const EngineJSON& payload) {
  const std::string* filename = stringMember(payload, "filename");
  const std::string* mimeType = stringMember(payload, "mimeType");
  const std::string* base64 = stringMember(payload, "base64");
  if (filename == nullptr || !isBareFileName(*filename) || mimeType == nullptr || base64 == nullptr ||
      !isStandardBase64(*base64))
    invalidFile();
  // By default Qt skips characters it cannot decode; this option makes it report an error instead.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*base64), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) invalidFile();
  // Tested after name and contents, so a file wrong in both ways is reported as invalid rather
  // than unsupported. The type must match an accepted one exactly, letter case included.
  if (std::find(std::begin(acceptedFileTypes), std::end(acceptedFileTypes), *mimeType) == std::end(acceptedFileTypes))
    throw WorkspaceExportServiceError("Unsupported export format: " + *mimeType);
  return {*filename, *mimeType, *decoded};
}

std::string clipboardText(const EngineJSON& payload) {
  const std::string* text = stringMember(payload, "text");
  if (text == nullptr) throw WorkspaceExportServiceError("Clipboard text is missing.");
  return *text;
}

WorkspaceExactValueDetails exactValueDetails(const EngineJSON& payload) {
  const EngineJSON* details = payload.member("details");
  // Details that are not an object are refused before their members are read.
  if (details == nullptr || details->objectPayload() == nullptr) invalidDetails();
  const std::string* numerator = stringMember(*details, "numerator");
  const std::string* denominator = stringMember(*details, "denominator");
  const std::int64_t* numeratorDigits = integerMember(*details, "numeratorDigits");
  const std::int64_t* denominatorDigits = integerMember(*details, "denominatorDigits");
  if (numerator == nullptr || denominator == nullptr || numeratorDigits == nullptr || denominatorDigits == nullptr)
    invalidDetails();
  // The sign is dropped for checking and counting only: "-12" has the digits "12" and needs a
  // numeratorDigits of 2, while the returned numerator keeps its "-". A lone "-" leaves nothing
  // and is refused.
  std::string_view digits = *numerator;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || containsNonDigit(digits)) invalidDetails();
  // Refusing a leading "0" rules out a zero denominator as well as padded ones such as "05". A
  // sign is refused as a non-digit, so the numerator alone carries it.
  if (denominator->empty() || containsNonDigit(*denominator) || denominator->starts_with('0')) invalidDetails();
  // The counts are compared with the text, so a result's counts agree with its digits.
  if (*numeratorDigits != static_cast<std::int64_t>(digits.size()) ||
      *denominatorDigits != static_cast<std::int64_t>(denominator->size()))
    invalidDetails();
  return {*numerator, *denominator, *numeratorDigits, *denominatorDigits};
}

std::string exactValueID(const EngineJSON& payload) {
  const EngineJSON* id = payload.member("valueId");
  // Compared as JSON values, so a valueId that is not a string does not match. One id is known;
  // anything else is not found.
  if (id == nullptr || !(*id == EngineJSON(bundledExactValueID))) throw WorkspaceExportServiceError("Exact value not found.");
  return std::string(bundledExactValueID);
}

std::string loadBundledExactValue(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw WorkspaceExportServiceError("The bundled Q5 exact-value artifact is missing.");
  const QByteArray bytes = file.readAll();
  // The view points into bytes, which must stay alive during decoding. Errors thrown by the
  // decoder are not caught here.
  const EngineJSON document = EngineJSON::decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const std::string* exact = stringMember(document, "exact");
  if (exact == nullptr) throw WorkspaceExportServiceError("The bundled Q5 exact-value artifact is invalid.");
  return *exact;
}

// Tests ASCII digits without regard to the locale. Empty text gives false, which is why
// exactValueDetails tests for emptiness first.
bool containsNonDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

} // namespace zelvora::WorkspaceExportServices
