#include "platform/sim/sim_platform.h"

namespace vd::sim {

// Placeholder until the simulated rasteriser lands.
std::unique_ptr<Graphics> makeSimGraphics() {
    return nullptr;
}

} // namespace vd::sim
