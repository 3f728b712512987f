#pragma once
// The fill of a colour row's swatch in the export sheet: the resolved colour ("#" and hexadecimal
// digits) when the typed text is valid, else clear. The digits after the first character are read
// as one number of at most 32 bits whose bits 16-23, 8-15 and 0-7 are red, green and blue.

#include <optional>
#include <string>

#include <QColor>

QColor workspaceExportSwatchColor(bool valid, const std::optional<std::string>& resolved);
