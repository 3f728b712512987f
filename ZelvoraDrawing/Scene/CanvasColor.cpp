/*
 * Writes a colour as JSON array text, leaving number formatting to the scene's JSON helper.
 */
#include "Scene/CanvasColor.hpp"

#include "Scene/CanvasSceneJSON.hpp"

std::string CanvasColor::jsonText() const {
  std::string text = "[";
  for (double c : components()) {
    if (text.size() > 1) text += ',';
    text += CanvasSceneJSON::numberText(c);
  }
  return text + "]";
}
