#pragma once
// A trace of a keyboard switch on its way to the badge a desktop companion shows, for the bench
// (bench/kwin_script_bench.sh), which sets BADGEPOINT_TRACE_BADGE=1: each step then writes one
// line "badge-trace <step> <seconds on the steady clock>" to standard error, the clock the
// bench's own timestamps use. Without it nothing is written and a step costs one test of a flag.
// Main thread only.

namespace vd {

void badgeTrace(const char* step);

} // namespace vd
