#pragma once
// The program's version, as the build was given it.

namespace vd {

// "1.0.0".
const char* programVersion();

} // namespace vd
