#pragma once

#include <stop_token>
#include <string_view>

#include <QCoro/QCoroTask>

#include "Dynamics/ChainDynamicsPreparedCatalog.hpp"

// The dynamics card catalogue with its previews, decoded from the prepared artifact built into
// the program or built afresh from the catalogue's source texts. Every operation is pure and may
// run on any thread; a requested stop ends it with CancellationError at its checkpoints.
namespace zelvora::ChainDynamicsCatalogPreparation {

// The prepared artifact: compact JSON {"cards": [...], "previews": {card key: preview}}, generated
// when the program is built by running `prepareFromSource`.
extern const std::string_view artifactJSON;

// What the application uses: the decoded artifact, on the caller's thread.
ChainDynamicsPreparedCatalog prepare();

// Decodes `artifactJSON`, cards and previews as stored. Throws EngineJSON::DecodingError.
ChainDynamicsPreparedCatalog decodeArtifact(std::stop_token stopToken = {});

// The same decoding on a worker thread; stopping the token ends the worker at its next
// checkpoint, and a token already stopped ends the task before any work.
QCoro::Task<ChainDynamicsPreparedCatalog> prepareInBackground(std::stop_token stopToken = {});

// The cards of the source texts sorted by section order then sort order (stable), each with the
// preview reader's preview; a later card with the same key replaces the earlier one's preview.
// The reader's errors end the preparation.
ChainDynamicsPreparedCatalog prepareFromSource(std::stop_token stopToken = {});

} // namespace zelvora::ChainDynamicsCatalogPreparation
