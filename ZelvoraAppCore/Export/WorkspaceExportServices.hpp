#pragma once

#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"
#include "Export/WorkspaceExactValueDetails.hpp"
#include "Export/WorkspaceExportFile.hpp"

namespace zelvora {

// The strict readers under the native export bridge. A request is {"service": text, "payload":
// any}; each service's payload is checked completely before anything is done with it, and every
// refusal is a WorkspaceExportServiceError with a fixed sentence.
namespace WorkspaceExportServices {

// The file types a saved export may have.
inline constexpr std::string_view acceptedFileTypes[] = {"image/svg+xml", "image/png", "image/jpeg", "application/json"};
// The one exact value shipped with the application.
inline constexpr std::string_view bundledExactValueID = "cover-time-hypercube-5";

struct Request {
  std::string service;
  EngineJSON payload;
};

Request request(const EngineJSON& value);

// "export.save": {"filename", "mimeType", "base64"}. The file name must be a bare name (no folder,
// not "." or ".."), the contents standard padded Base64; only then is the type checked.
WorkspaceExportFile exportFile(const EngineJSON& payload);

// "clipboard.writeText": {"text"}; the empty text is accepted.
std::string clipboardText(const EngineJSON& payload);

// "exactValues.open": {"details": {"numerator", "denominator", "numeratorDigits",
// "denominatorDigits"}} with the counts matching the digits.
WorkspaceExactValueDetails exactValueDetails(const EngineJSON& payload);

// "exactValues.load": {"valueId"}; only the bundled exact value is known.
std::string exactValueID(const EngineJSON& payload);

// The "exact" text of the shipped exact-value document at path. JSON decoding errors pass through.
std::string loadBundledExactValue(const std::string& path);

// Whether any byte lies outside "0" to "9".
bool containsNonDigit(std::string_view text);

} // namespace WorkspaceExportServices

} // namespace zelvora
