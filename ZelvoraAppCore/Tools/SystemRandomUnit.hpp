#pragma once

namespace zelvora {

// A uniform number in [0, 1) from the system's random generator.
double systemRandomUnit();

} // namespace zelvora
