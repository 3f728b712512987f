/*
 * Draws one double per call from Qt's shared system generator, which needs no seeding.
 */
#include "Tools/SystemRandomUnit.hpp"

#include <QRandomGenerator>

namespace zelvora {

double systemRandomUnit() { return QRandomGenerator::system()->generateDouble(); }

} // namespace zelvora
