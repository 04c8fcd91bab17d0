#pragma once
// Small file operations the portable code needs beyond std::filesystem.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vd::files {

// Writes `bytes` to a temporary file beside `path`, flushes it and renames it over `path`,
// so readers see the old content or the new, never a mix. False on any failure (the
// temporary file is then removed).
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The whole content of a regular file, refused (nothing) when it is larger than `maxBytes`
// or cannot be read.
std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path,
                                                 std::size_t maxBytes = 64u << 20);

} // namespace vd::files
