#pragma once

#include <string_view>
#include <vector>

#include "Dynamics/ChainDynamicsCard.hpp"

// The built-in texts of the dynamics card catalogue.
namespace zelvora::ChainDynamicsCatalogSourceData {

// The twelve cards, in display order, with their example chains.
extern const std::string_view cardsJSON;
// Per card key: equation, layout name, question, markers and cut of the card's preview.
extern const std::string_view previewDefinitionsJSON;
// Per layout name: required node names, positions, probabilities, variants, comparison, spectrum,
// arrow scales and frame centre.
extern const std::string_view previewLayoutsJSON;

// The cards of `cardsJSON`; throws EngineJSON::DecodingError.
std::vector<ChainDynamicsCard> decodeCards();

} // namespace zelvora::ChainDynamicsCatalogSourceData
