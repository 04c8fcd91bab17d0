#include "platform/sim/sim_platform.h"

namespace vd::sim {

SimPlatform::SimPlatform() : graphics_(makeSimGraphics()) {}

} // namespace vd::sim
