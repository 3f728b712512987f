#pragma once

#include <string_view>

#include "Chain/ChainValue.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"

// The reader of the catalogue's card previews: a card's chain drawn as a canvas snapshot with the
// markers, equation, question, variants and spectrum its built-in definition and layout ask for.
namespace zelvora::ChainDynamicsCatalogPreview {

// The built-in preview definitions (by card key) and layouts (by layout name), parsed on first
// use. A built-in text that does not parse into an object ends the program.
const ChainObject& definitions();
const ChainObject& layouts();

// The card's preview. Throws ChainSourceError "Unknown Dynamics preview: <key>" for a key without
// a definition object, the chain text reader's ChainGraphError, the canvas producer's errors, and
// EngineJSON::DecodingError for a question, marker or spectrum object that does not decode.
ChainDynamicsPreview preview(std::string_view cardKey, std::string_view text);

} // namespace zelvora::ChainDynamicsCatalogPreview
