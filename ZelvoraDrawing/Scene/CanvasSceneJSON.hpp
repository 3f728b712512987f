#pragma once
// The JSON form of canvas scenes: keys are the field names, absent optionals are left out (null
// reads as absent), unknown keys are ignored. A missing required key, a value of the wrong type, a
// number out of range or an unknown reveal kind fails the whole document with
// ChainJSONDecodingError; writing a non-finite number throws std::domain_error.

#include <string>
#include <string_view>

#include "Scene/CanvasScene.hpp"

namespace CanvasSceneJSON {

CanvasScene decodeScene(std::string_view json);
CanvasPaint decodePaint(std::string_view json);
std::string encode(const CanvasScene& scene);
std::string encode(const CanvasPaint& paint);
// A finite number as the scene's JSON writes it: the shortest text that reads back, integral values
// without a fraction ("1", "0.2", "1e-05").
std::string numberText(double x);

}  // namespace CanvasSceneJSON
