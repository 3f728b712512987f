/*
 * Lists the display choices as a map from name to value, leaving out an unset curve strength and
 * giving suppressed labels no entry.
 */
#include "Canvas/ChainCanvasDisplayOptions.hpp"

std::map<std::string, std::variant<std::string, double>> ChainCanvasDisplayOptions::dictionaryRepresentation() const {
  std::map<std::string, std::variant<std::string, double>> dictionary{{"probabilityDisplay", probabilityDisplay},
                                                                      {"selfLoopDisplay", selfLoopDisplay}};
  if (polarEdgeCurveStrength) dictionary.emplace("polarEdgeCurveStrength", *polarEdgeCurveStrength);
  return dictionary;
}
