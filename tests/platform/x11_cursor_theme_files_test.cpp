// Finding a cursor theme's file as Xcursor does: the theme's own folder in every folder of the
// search path, then what its index.theme inherits, then the default theme; loops end, and what
// is not a regular file is passed over without blocking.

#include "platform/x11/x11_cursor_theme_files.h"
#include "tests/support/cursor_file.h"
#include "tests/support/sim_fixture.h"

#include <X11/Xcursor/Xcursor.h>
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
        place("first/Escape/index.theme", "Inherits=../first/Plain\n");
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
        // A theme or cursor is a name, never a path: nothing outside the theme folders is
        // reached, whatever the desktop's resources or an index.theme say.
        {"../first/Plain", "left_ptr", ""},
        {"Plain/..", "left_ptr", ""},
        {"..", "first/Plain/cursors/left_ptr", ""},
        {"Plain", "../../Plain/cursors/left_ptr", ""},
        {"Pla\nin", "left_ptr", ""},
        {"", "left_ptr", ""},
        {"Escape", "left_ptr", ""}, // inherits "../first/Plain": not followed
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.theme, c.name), c.expected) << c.theme << " " << c.name;
}

// --- the cursor files themselves ------------------------------------------------------------

using test::cursorFile;
using test::CursorFileFrame;

std::vector<CursorFileFrame> repeated(std::size_t count, CursorFileFrame frame) {
    return std::vector<CursorFileFrame>(count, frame);
}

// What a read keeps of a file: the frames' sides and the nominal size, and what it said.
struct Read {
    std::vector<std::pair<int, int>> frames;
    int nominal = 0;
    std::vector<std::string> said;
};

Read readFile(const test::TempDir& temp, const std::string& bytes, int size) {
    const fs::path path = temp.path() / "cursor";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    Read read;
    const auto file = files::openRegularFile(path);
    const auto images = readThemeCursorImages(file.get(), size, "cursor",
                                              [&](const std::string& line) { read.said.push_back(line); });
    for (int i = 0; images && i < images->nimage; ++i) {
        read.frames.emplace_back(images->images[i]->width, images->images[i]->height);
        read.nominal = static_cast<int>(images->images[i]->size);
        EXPECT_EQ(images->images[i]->pixels[0], 0xff102030u);
    }
    return read;
}

// Each frame's header is read before its pixels: a frame beyond the bounds is never allocated,
// and the rest of an animation past them is left out with one line.
TEST(CursorThemeFileRead, TakesTheNearestSizeWithinTheBounds) {
    test::TempDir temp;
    const auto side = static_cast<std::uint32_t>(kMaxThemeFrameSide);
    using Sides = std::vector<std::pair<int, int>>;
    const struct {
        const char* what;
        std::string bytes;
        int size;
        Sides frames;
        const char* said; // a part of the one line said, "" for none
    } cases[] = {
        {"the nearest nominal size, every frame of it",
         cursorFile({{24, 24, 24}, {48, 48, 48}, {24, 24, 24}}), 30, Sides{{24, 24}, {24, 24}}, ""},
        {"a frame at the bound", cursorFile({{24, side, side}}), 24, Sides{{1024, 1024}}, ""},
        {"a 4096x4096 left_ptr", cursorFile({{24, 4096, 4096, 0, false}}), 24, Sides{},
         "1 frames wider or taller"},
        {"one side too large", cursorFile({{24, 8, side + 1, 0, false}, {24, 8, 8}}), 24, Sides{{8, 8}},
         "1 frames wider or taller than 1024"},
        {"10,000 frames", cursorFile(repeated(10'000, {24, 2, 2})), 24, Sides(kMaxThemeFrames, {2, 2}),
         "9936 frames beyond 64 frames"},
        {"more pixels than the bound", cursorFile(repeated(3, {24, side, side})), 24,
         Sides(kMaxThemePixelBytes / (std::size_t{side} * side * 4), {1024, 1024}), "1 frames beyond"},
        {"a frame whose pixels the file lacks", cursorFile({{24, 8, 8, 0, false}}), 24, Sides{}, ""},
        {"not a cursor file", "Xcux and more", 24, Sides{}, ""},
    };
    for (const auto& c : cases) {
        const Read read = readFile(temp, c.bytes, c.size);
        EXPECT_EQ(read.frames, c.frames) << c.what;
        if (!c.frames.empty()) {
            EXPECT_EQ(read.nominal, 24) << c.what;
        }
        if (*c.said) {
            ASSERT_EQ(read.said.size(), 1u) << c.what;
            EXPECT_NE(read.said[0].find(c.said), std::string::npos) << c.what << ": " << read.said[0];
        } else {
            EXPECT_TRUE(read.said.empty()) << c.what;
        }
    }
}

// What Xcursor itself reads of an ordinary file, this reader reads the same.
TEST(CursorThemeFileRead, ReadsWhatXcursorReads) {
    test::TempDir temp;
    const std::string bytes = cursorFile({{32, 32, 32}, {24, 24, 24}, {24, 24, 24}, {48, 48, 48}});
    const fs::path path = temp.path() / "cursor";
    std::ofstream(path, std::ios::binary) << bytes;
    for (const int size : {16, 24, 36, 40, 100}) {
        const std::unique_ptr<XcursorImages, decltype(&XcursorImagesDestroy)> theirs(
            XcursorFilenameLoadImages(path.c_str(), size), XcursorImagesDestroy);
        const auto file = files::openRegularFile(path);
        const auto ours = readThemeCursorImages(file.get(), size, "cursor");
        ASSERT_TRUE(theirs && ours) << size;
        ASSERT_EQ(ours->nimage, theirs->nimage) << size;
        for (int i = 0; i < ours->nimage; ++i) {
            const XcursorImage& a = *ours->images[i];
            const XcursorImage& b = *theirs->images[i];
            EXPECT_EQ(std::tie(a.size, a.width, a.height, a.xhot, a.yhot, a.delay),
                      std::tie(b.size, b.width, b.height, b.xhot, b.yhot, b.delay))
                << size;
            EXPECT_TRUE(std::equal(a.pixels, a.pixels + a.width * a.height, b.pixels)) << size;
        }
    }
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
