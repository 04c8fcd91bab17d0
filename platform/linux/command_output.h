#pragma once
// Runs a program with an argument vector (never through a shell) and gives what it wrote on its
// standard output, bounded in time and size. For asking a desktop's own command-line tools
// what the desktop has decided (the settings tool of a desktop without a bus interface for it).

#include <optional>
#include <string>
#include <vector>

namespace vd {

// `arguments` starts with the program, found on PATH. The output when the program ended by
// itself with status 0 within `timeoutMs` and wrote at most `limit` bytes; nothing otherwise (a
// program still running then is killed and reaped).
std::optional<std::string> commandOutput(const std::vector<std::string>& arguments, int timeoutMs,
                                         std::size_t limit = 64 * 1024);

} // namespace vd
