/*
 * Checks commandOutput, which runs a program from an argument list, with 300 and a byte limit. It
 * gives the output only when the program ends successfully in time and within the limit. A failing
 * exit, a missing program, too much output, still running (even with its output closed) and an
 * empty argument list all give nullopt, never partial output.
 */
#include "platform/linux/command_output.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(CommandOutput, GivesTheOutputOfAProgramThatEndsWellInTimeAndNothingOtherwise) {
    using Words = std::vector<std::string>;
    const struct {
        Words arguments;
        std::size_t limit;
        std::optional<std::string> expected;
    } cases[] = {
        {{"printf", "[('xkb', 'us')]\\n"}, 1024, "[('xkb', 'us')]\n"},
        {{"printf", "%s", "a; rm -rf x"}, 1024, "a; rm -rf x"}, // an argument, never a shell word
        {{"sh", "-c", "echo partial; exit 1"}, 1024, std::nullopt},
        {{"vd-no-such-program"}, 1024, std::nullopt},
        {{"printf", "0123456789"}, 4, std::nullopt},
        {{"sleep", "5"}, 1024, std::nullopt},
        {{"sh", "-c", "exec >&-; sleep 5"}, 1024, std::nullopt}, // closed its output, still running
        {{}, 1024, std::nullopt},
    };
    for (const auto& c : cases) {
        // The argument count is printed on failure because several cases share a program name.
        EXPECT_EQ(commandOutput(c.arguments, 300, c.limit), c.expected) << c.arguments.size();
    }
}

} // namespace
} // namespace vd
