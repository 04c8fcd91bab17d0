// Finding a cursor theme's file as Xcursor does: the theme's own folder in every folder of the
// search path, then what its index.theme inherits, then the default theme; loops end, and what
// is not a regular file is passed over without blocking.

#include "platform/x11/x11_cursor_theme_files.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace vd::x11cursors {
namespace {

namespace fs = std::filesystem;

class CursorThemeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two folders of the search path; each file holds where it is, to tell which was found.
        place("first/Plain/cursors/left_ptr");
        place("first/Child/index.theme", "[Icon Theme]\nInherits=Missing,Parent\n");
        place("second/Parent/cursors/hand2");
        place("second/Parent/index.theme", "[Icon Theme]\nInherits=Grandparent\n");
        place("first/Grandparent/cursors/xterm");
        place("first/LoopA/index.theme", "Inherits=LoopB\n");
        place("first/LoopB/index.theme", "Inherits=LoopA\n");
        place("first/default/cursors/watch");
        fs::create_directories(temp.path() / "first/Fifo/cursors");
        ::mkfifo((temp.path() / "first/Fifo/cursors/watch").c_str(), 0600);
        fs::create_directories(temp.path() / "first/FifoIndex");
        ::mkfifo((temp.path() / "first/FifoIndex/index.theme").c_str(), 0600);
    }

    void place(const std::string& relative, const std::string& text = {}) {
        const fs::path path = temp.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << (text.empty() ? relative : text);
    }

    // Which file was found, by its content ("" when none).
    std::string found(const std::string& theme, const std::string& name) {
        const auto file = openThemeCursorFile(theme, name, searchPath);
        if (!file)
            return {};
        char buffer[256] = {};
        const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file.get());
        return std::string(buffer, n);
    }

    test::TempDir temp;
    const std::vector<std::string> searchPath{(temp.path() / "first").string(),
                                              (temp.path() / "second").string()};
};

TEST_F(CursorThemeFilesTest, FindsTheFileWhereXcursorWould) {
    const struct {
        const char* theme;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Plain", "left_ptr", "first/Plain/cursors/left_ptr"},
        {"Child", "hand2", "second/Parent/cursors/hand2"},     // inherited, past a missing theme
        {"Child", "xterm", "first/Grandparent/cursors/xterm"}, // two levels up
        {"Plain", "watch", "first/default/cursors/watch"},     // the default theme last
        {"LoopA", "watch", "first/default/cursors/watch"},     // a loop ends
        {"Fifo", "watch", "first/default/cursors/watch"},      // a FIFO is passed over
        {"FifoIndex", "watch", "first/default/cursors/watch"}, // also as index.theme
        {"Plain", "no_such_name", ""},
        {"core", "left_ptr", ""}, // the core font's, not a file
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.theme, c.name), c.expected) << c.theme << " " << c.name;
}

TEST(CursorThemeInherits, ReadsTheFirstInheritsLineAsXcursorDoes) {
    const struct {
        const char* text;
        std::optional<std::vector<std::string>> expected;
    } cases[] = {
        {"[Icon Theme]\nName=X\nInherits = a, b;c\td\n", std::vector<std::string>{"a", "b", "c", "d"}},
        {"Inherits=one\r\nInherits=two\n", std::vector<std::string>{"one"}},
        {"InheritsFrom=x\nInherits=y\n", std::vector<std::string>{"y"}},
        {"Inherits=\n", std::vector<std::string>{}},
        {"[Icon Theme]\nName=X\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inheritedThemes(c.text), c.expected) << c.text;
}

} // namespace
} // namespace vd::x11cursors
