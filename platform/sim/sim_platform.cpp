/*
 * Builds the simulated platform, with the built-in drawing service by default or a supplied one.
 */
#include "platform/sim/sim_platform.h"

namespace vd::sim {

SimPlatform::SimPlatform() : graphics_(makeSimGraphics()) {}

SimPlatform::SimPlatform(std::unique_ptr<Graphics> graphics) : graphics_(std::move(graphics)) {}

} // namespace vd::sim
