#pragma once
// How many pixels two pictures differ in; −1 for pictures of different sizes.

#include "support/DifferingPixels.hpp"
