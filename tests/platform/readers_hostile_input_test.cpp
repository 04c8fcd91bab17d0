// Every file the program reads against what an attacker or an accident can put at its path:
// crafted property lists (deep nesting, containers sharing references, sizes beyond the file)
// and things that are not regular files (a FIFO, a folder, a link to a device). Each reader
// runs in a child process with a memory and a time limit, and must come back having taken
// nothing from the file (each row in a fresh child process: tests/support/bounded_child.h).

#include "accessibility/cursor_accessibility_appearance_controller.h"
#include "capes/cursor_cape_store.h"
#include "platform/linux/linux_preferences_store.h"
#include "platform/linux/linux_user_defaults.h"
#include "platform/property_list.h"
#include "platform/x11/x11_cursor_theme_files.h"
#include "tests/support/bounded_child.h"
#include "tests/support/cursor_file.h"
#include "tests/support/sim_fixture.h"

#include <X11/Xcursor/Xcursor.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// --- binary lists made by hand -----------------------------------------------------------

void appendBigEndian(Bytes& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A marker with its count: in the low bits, or after it as an integer object.
void appendMarker(Bytes& out, std::uint8_t type, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>(type << 4 | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(type << 4 | 0xF));
    out.push_back(0x13);
    appendBigEndian(out, count, 8);
}

// An array object referring to `children`, references `refSize` bytes wide.
Bytes arrayObject(const std::vector<std::uint64_t>& children, std::size_t refSize) {
    Bytes out;
    appendMarker(out, 0xA, children.size());
    for (const auto child : children)
        appendBigEndian(out, child, refSize);
    return out;
}

// A version 1.0 binary list of `objects` (the first is the root).
Bytes binaryList(const std::vector<Bytes>& objects, std::size_t refSize) {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    for (const auto offset : offsets)
        appendBigEndian(out, offset, 8);
    out.insert(out.end(), 6, 0);
    out.push_back(8);
    out.push_back(static_cast<std::uint8_t>(refSize));
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Arrays each holding the next, `levels` deep.
Bytes deepBinary(std::size_t levels) {
    std::vector<Bytes> objects;
    for (std::size_t i = 0; i + 1 < levels; ++i)
        objects.push_back(arrayObject({i + 1}, 3));
    objects.push_back(arrayObject({}, 3));
    return binaryList(objects, 3);
}

// Each level refers twice to the next: 2^levels values from a few hundred bytes.
Bytes doublingBinary(std::size_t levels) {
    std::vector<Bytes> objects;
    for (std::size_t i = 0; i < levels; ++i)
        objects.push_back(arrayObject({i + 1, i + 1}, 1));
    objects.push_back(textBytes("\x5Eshared strings"));
    return binaryList(objects, 1);
}

// One megabyte of data referred to a thousand times: a gigabyte expanded.
Bytes sharedDataBinary() {
    Bytes data;
    appendMarker(data, 0x4, 1u << 20);
    data.resize(data.size() + (1u << 20), 0xAB);
    return binaryList({arrayObject(std::vector<std::uint64_t>(1000, 1), 2), data}, 2);
}

Bytes cyclicBinary() {
    return binaryList({arrayObject({1}, 1), arrayObject({0}, 1)}, 1);
}

// A data object whose length runs far beyond the end of the file.
Bytes overlongBinary() {
    Bytes data;
    appendMarker(data, 0x4, std::uint64_t{1} << 62);
    data.insert(data.end(), 16, 0);
    return binaryList({arrayObject({1}, 1), data}, 1);
}

Bytes deepXml(std::size_t levels) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    text.reserve(text.size() + levels * 15 + 16);
    for (std::size_t i = 0; i < levels; ++i)
        text += "<array>";
    for (std::size_t i = 0; i < levels; ++i)
        text += "</array>";
    text += "</plist>";
    return textBytes(text);
}

// More values than any settings file holds, each a few bytes.
Bytes crowdedXml(std::size_t values) {
    std::string text = "<plist version=\"1.0\"><dict><key>Cursors</key><array>";
    for (std::size_t i = 0; i < values; ++i)
        text += "<true/>";
    text += "</array></dict></plist>";
    return textBytes(text);
}

// --- the readers ---------------------------------------------------------------------------

// Each reader: where it reads, and a run that is true when nothing was taken from the file.
struct Reader {
    std::string name;
    std::function<fs::path(const StandardFolders&)> path;
    std::function<bool(sim::SimPlatform&)> readsNothing;
};

std::vector<Reader> readers() {
    return {
        {"cursor theme file",
         [](const StandardFolders& folders) {
             return folders.home() / "icons" / "Hostile" / "cursors" / "left_ptr";
         },
         [](sim::SimPlatform& platform) {
             const std::vector<std::string> searchPath{(platform.folders().home() / "icons").string()};
             return !x11cursors::loadThemeCursorImages("Hostile", "left_ptr", 24, searchPath);
         }},
        {"cape file",
         [](const StandardFolders& folders) {
             return *folders.applicationSupport() / "VavedozaveDavi" / "capes" /
                    "com.vavedozavedavi.en.letterbadge.cape";
         },
         [](sim::SimPlatform& platform) {
             CursorCapeStore store(*platform.folders().applicationSupport() / "VavedozaveDavi" / "capes");
             return !store.loadCape("en", "letterBadge");
         }},
        {"settings", [](const StandardFolders& folders) { return LinuxUserDefaults::standardFile(folders); },
         [](sim::SimPlatform& platform) {
             const LinuxUserDefaults defaults(platform.folders());
             return !defaults.object("Cursors") && !defaults.object("vavedozavedavi.cursor_style.global");
         }},
        {"Accessibility domain",
         [](const StandardFolders& folders) {
             return folders.preferences() / "com.apple.universalaccess.plist";
         },
         [](sim::SimPlatform& platform) {
             LinuxPreferencesStore store(platform.folders());
             CursorAccessibilityAppearanceController controller(store, platform.folders(),
                                                                platform.scheduler());
             return !store.copyAppValue("Cursors", "com.apple.universalaccess") &&
                    !controller.activateSystemCursorAppearanceIfNeeded();
         }},
        {"Accessibility backup",
         [](const StandardFolders& folders) {
             return *folders.applicationSupport() / "VavedozaveDavi" / "cursor_accessibility_backup.plist";
         },
         [](sim::SimPlatform& platform) {
             CursorAccessibilityAppearanceController controller(platform.preferences(), platform.folders(),
                                                                platform.scheduler());
             controller.recoverPreviousSessionIfNeeded();
             return platform.preferences().domains["com.apple.universalaccess"].empty();
         }},
    };
}

class ReadersHostileInputTest : public test::SimTest {
  protected:
    // Runs `reader` in a bounded child after `place` has put something at its path.
    void expectNothingTaken(const Reader& reader, const std::string& what,
                            const std::function<void(const fs::path&)>& place) {
        const std::string outcome = test::runBounded(reader.name + ": " + what, [&] {
            const fs::path path = reader.path(platform.folders());
            fs::create_directories(path.parent_path());
            place(path);
            return reader.readsNothing(platform);
        });
        EXPECT_EQ(outcome, "") << reader.name << " reading " << what;
    }
};

TEST_F(ReadersHostileInputTest, CraftedPropertyListsAreRefusedInBoundedTimeAndMemory) {
    const std::vector<std::pair<std::string, std::function<Bytes()>>> lists = {
        {"binary nested a hundred thousand deep", [] { return deepBinary(100'000); }},
        {"binary containers sharing references (2^40 values)", [] { return doublingBinary(40); }},
        {"binary data shared a thousand times (1 GB)", sharedDataBinary},
        {"binary containers holding each other", cyclicBinary},
        {"binary data longer than the file", overlongBinary},
        {"XML nested a million deep", [] { return deepXml(1'000'000); }},
        {"XML with half a million values", [] { return crowdedXml(500'000); }},
    };
    for (const auto& reader : readers())
        for (const auto& [what, make] : lists)
            expectNothingTaken(reader, what, [&](const fs::path& path) {
                const Bytes bytes = make();
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
            });
}

TEST_F(ReadersHostileInputTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> specials = {
        {"a FIFO", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
        {"a link to a device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
        {"a link to a FIFO",
         [](const fs::path& path) {
             ::mkfifo((path.string() + ".fifo").c_str(), 0600);
             fs::create_symlink(path.string() + ".fifo", path);
         }},
    };
    for (const auto& reader : readers())
        for (const auto& [what, place] : specials)
            expectNothingTaken(reader, what, place);
}

// A hostile cursor theme: its files are read in a moment and hold little memory, and its name
// reaches no file outside the theme folders.
TEST_F(ReadersHostileInputTest, HostileCursorThemesCostAMomentAndLittleMemory) {
    const struct {
        std::string what;
        std::string theme;
        std::vector<test::CursorFileFrame> frames;
        int framesRead;
    } rows[] = {
        {"a 4096x4096 left_ptr", "Hostile", {{24, 4096, 4096, 0, false}}, 0}, // 64 MB once padded, below
        {"a left_ptr of 10,000 frames", "Hostile",
         std::vector<test::CursorFileFrame>(10'000, test::CursorFileFrame{24, 24, 24}),
         static_cast<int>(x11cursors::kMaxThemeFrames)},
        {"a theme named with ../", "../Hostile", {{24, 24, 24}}, 0}, // leads to the file, from "nested"
    };
    for (const auto& row : rows) {
        const std::string outcome = test::runBounded(
            row.what,
            [&] {
                const fs::path icons = platform.folders().home() / "icons";
                const fs::path file = icons / "Hostile" / "cursors" / "left_ptr";
                fs::create_directories(file.parent_path());
                fs::create_directories(icons / "nested");
                std::ofstream(file, std::ios::binary) << test::cursorFile(row.frames);
                // Pixels announced and not written: the file as large as the header says (sparse).
                if (!row.frames.back().withPixels)
                    fs::resize_file(file, fs::file_size(file) + std::uintmax_t{4096} * 4096 * 4);
                const auto images = x11cursors::loadThemeCursorImages(
                    row.theme, "left_ptr", 24, {icons.string(), (icons / "nested").string()});
                return (images ? images->nimage : 0) == row.framesRead;
            },
            test::ChildLimits{rlim_t{512} << 20, 5});
        EXPECT_EQ(outcome, "") << row.what;
    }
}

// The lists above stay within reach of the bounds: ordinary shared values and nesting still read.
TEST(PropertyListBounds, SharedValuesAndModestNestingStillRead) {
    const auto shared = plist::decode(doublingBinary(12)); // 8191 values
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->asArray()->size(), 2u);
    EXPECT_TRUE(plist::decode(deepBinary(200)));
    EXPECT_TRUE(plist::decode(deepXml(200)));
    EXPECT_FALSE(plist::decode(deepXml(300)));

    // The deepest and the largest lists accepted in one form read back from the other.
    plist::Value deepest("innermost");
    for (int i = 0; i < 256; ++i)
        deepest = plist::Value(plist::Array{deepest});
    plist::Array largest(262'143, plist::Value(true));
    for (const auto& value : {deepest, plist::Value(largest)}) {
        const auto binary = plist::encode(value, plist::Format::Binary);
        const auto xml = plist::encode(value, plist::Format::Xml);
        ASSERT_TRUE(binary && xml);
        EXPECT_EQ(plist::decode(*binary), value);
        EXPECT_EQ(plist::decode(*xml), value);
    }
}

} // namespace
} // namespace vd
