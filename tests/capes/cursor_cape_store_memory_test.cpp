// What the cape store keeps in memory between saves and loads must never change what it
// writes or reads: files are the same bytes a fresh store writes for the same content, and a
// file changed behind the store's back is read as it is now.

#include "capes/cursor_cape_store.h"

#include "platform/files.h"
#include "platform/qt/qt_png.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

namespace vd {
namespace {

namespace fs = std::filesystem;
using Level = AppLog::Level;

// PNG through the Qt codec, counting the work, with a width whose frames fail to encode.
class CountingPng final : public Graphics {
  public:
    std::unique_ptr<Canvas> createCanvas(int, int, Size) override { return nullptr; }
    // Every request is counted, including ones that fail, so a test can see how many frames the
    // store still had to encode after reusing what it remembered.
    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        ++encodeCalls;
        // Only frames of exactly failingWidth fail. The default of -1 matches no image, so nothing
        // fails until a test sets it.
        if (image.width() == failingWidth)
            return std::nullopt;
        return qt::encodePng(image);
    }
    // Decodes are counted so a test can tell a load served from memory from one that read the
    // pixels again.
    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        ++decodeCalls;
        return qt::decodePng(bytes);
    }
    ReferenceCursorInfo referenceCursor(ReferenceCursor) const override { return {}; }

    std::atomic<int> encodeCalls{0};
    std::atomic<int> decodeCalls{0};
    std::atomic<int> failingWidth{-1};
};

// A new buffer every call; equal arguments give equal pixels.
Image frame(int width, int height, std::uint8_t shade) {
    // Pixels where (x + 2y) % 5 == 0 stay all zero, which is fully transparent; the others are
    // opaque. For example, (2, 1) with shade 200 is {200, 22, 5, 255}. A new buffer each call
    // means the store can only recognise content by comparing pixels, never by buffer identity.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + 2 * y) % 5 != 0) {
                std::uint8_t* p = bytes.data() + (y * width + x) * 4;
                p[0] = shade, p[1] = static_cast<std::uint8_t>(x * 11),
                p[2] = static_cast<std::uint8_t>(y * 5), p[3] = 255;
            }
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

CursorCapeStore::CursorPayload cursor(Size size, Point hotSpot, std::uint64_t frameCount, double duration,
                                      std::vector<Image> images) {
    // Braced-list elements are evaluated in order, so the snapshot copies images before the second
    // element moves them into the payload.
    return {CursorSnapshot{size, hotSpot, frameCount, duration, images}, std::move(images)};
}

// Three cursors; the hand's two frames are one shared image, as arrow aliases share the
// canonical arrow's images.
CursorCapeStore::Cursors content() {
    // One Image value is put in twice, so both of the hand's frames are the same buffer.
    const Image shared = frame(20, 20, 200);
    return {
        {"com.apple.coregraphics.Arrow", cursor({17, 23}, {4.5, 3.25}, 0, 0.0, {frame(34, 46, 10)})},
        {"com.apple.cursor.13", cursor({16, 16}, {8, 8}, 2, 0.125, {frame(32, 32, 50), frame(32, 32, 90)})},
        {"com.apple.cursor.2", cursor({10, 10}, {1, 1}, 2, 0.0, {shared, shared})},
    };
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    // A missing or unreadable file reads as an empty vector, which never equals the bytes of a
    // written cape.
    return files::readAll(path).value_or(std::vector<std::uint8_t>{});
}

class CapeStoreMemoryTest : public test::SimTest {
  public:
    // The flag is set before any store is built; the tests expect Debug lines such as the
    // skipped-save message.
    CapeStoreMemoryTest() { platform.process().environment_["BADGEPOINT_VERBOSE"] = "1"; }

    fs::path capes() const { return temp.path() / "capes"; }
    fs::path file() const { return capes() / "com.vavedozavedavi.en.letterbadge.cape"; }
    // The bytes a store that has never seen anything writes for `cursors`.
    std::vector<std::uint8_t> freshBytes(const CursorCapeStore::Cursors& cursors) {
        CountingPng png;
        // Each fresh store gets its own folder (fresh1, fresh2, ...) and its own codec. No
        // remembered content or call counts carry over, and the fixture's png counters stay
        // untouched.
        CursorCapeStore fresh(temp.path() / ("fresh" + std::to_string(++freshStores)), png);
        // The save uses the same "en" and "letterBadge" as the tests, so the cape name and
        // metadata in the bytes match the file under comparison.
        const auto written = fresh.saveCape("en", "letterBadge", cursors);
        return written ? readFile(*written) : std::vector<std::uint8_t>{};
    }

    CountingPng png;
    test::LogCapture log;
    int freshStores = 0;
};

TEST_F(CapeStoreMemoryTest, EqualContentInNewImagesIsNeitherEncodedNorWritten) {
    CursorCapeStore store(capes(), png);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
    // The shared image of the hand is encoded once.
    EXPECT_EQ(png.encodeCalls, 4);
    const auto before = readFile(file());
    png.encodeCalls = 0;
    log.clear();

    // "EN" normalises to the same cape, and content() builds new images, so the skip can only come
    // from comparing content.
    EXPECT_EQ(store.saveCape("EN", "letterBadge", content()), file());
    EXPECT_EQ(png.encodeCalls, 0);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {Level::Debug, "CursorCapeStore save skipped: unchanged cape "
                                              "com.vavedozavedavi.en.letterbadge"}}));
}

// Each change after a first save: the file is byte for byte what a fresh store writes, and
// only the frames whose pixels changed are encoded again.
TEST_F(CapeStoreMemoryTest, ChangedContentGivesTheBytesOfAFreshStore) {
    using Cursors = CursorCapeStore::Cursors;
    struct Case {
        const char* name;
        std::function<void(Cursors&)> change;
        int encodedFrames;
    };
    // encodedFrames counts the frames the store has not yet encoded at that cursor and position.
    // Metadata edits, including -0.0 for 0.0, need none. A swap re-encodes both of cursor 13's
    // frames, a removal needs none, and an added or renamed cursor costs its one new image.
    const std::vector<Case> cases = {
        {"hot spot", [](Cursors& c) { c.at("com.apple.cursor.13").snapshot.hotSpot.x = 9; }, 0},
        {"negative zero",
         [](Cursors& c) { c.at("com.apple.coregraphics.Arrow").snapshot.frameDuration = -0.0; }, 0},
        {"frame count", [](Cursors& c) { c.at("com.apple.coregraphics.Arrow").snapshot.frameCount = 3; }, 0},
        {"duration", [](Cursors& c) { c.at("com.apple.cursor.13").snapshot.frameDuration = 0.25; }, 0},
        {"size", [](Cursors& c) { c.at("com.apple.cursor.13").snapshot.size.height = 17; }, 0},
        {"one frame's pixels", [](Cursors& c) { c.at("com.apple.cursor.13").images[1] = frame(32, 32, 91); },
         1},
        {"frames swapped",
         [](Cursors& c) {
             auto& images = c.at("com.apple.cursor.13").images;
             std::swap(images[0], images[1]);
         },
         2},
        {"frame added", [](Cursors& c) { c.at("com.apple.cursor.2").images.push_back(frame(20, 20, 7)); }, 1},
        {"frame removed", [](Cursors& c) { c.at("com.apple.cursor.13").images.pop_back(); }, 0},
        {"cursor removed", [](Cursors& c) { c.erase("com.apple.cursor.2"); }, 0},
        {"cursor added",
         [](Cursors& c) {
             c.emplace("com.apple.cursor.3", cursor({8, 8}, {0, 0}, 1, 0, {frame(8, 8, 3)}));
         },
         1},
        {"cursor renamed",
         [](Cursors& c) {
             // Extracting the node keeps its payload as it is, so only the identifier changes.
             auto moved = c.extract("com.apple.cursor.2");
             moved.key() = "com.apple.cursor.22";
             c.insert(std::move(moved));
         },
         1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case gets a new store, so every case starts from one first save and the memory that
        // save leaves.
        CursorCapeStore store(capes(), png);
        ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
        auto changed = content();
        each.change(changed);
        // Counting restarts after the first save, so only the changed save's encodes are measured.
        png.encodeCalls = 0;
        ASSERT_TRUE(store.saveCape("en", "letterBadge", changed));
        EXPECT_EQ(png.encodeCalls, each.encodedFrames);
        // Whatever the store reused, the file must equal what a store with no memory writes for
        // the changed content.
        EXPECT_EQ(readFile(file()), freshBytes(changed));
        // The cape file is deleted, so the next case's first save meets no file on disk.
        store.removeAllCapes();
    }
}

TEST_F(CapeStoreMemoryTest, FrameThatFailedToEncodeIsTriedAgain) {
    CursorCapeStore store(capes(), png);
    png.failingWidth = 34; // the arrow's only frame
    ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
    // The arrow had no frame that encoded, so the written file holds no arrow at all.
    EXPECT_EQ(plist::decode(readFile(file()))
                  ->find("Cursors")
                  ->asDictionary()
                  ->count("com.apple.coregraphics.Arrow"),
              0u);

    png.failingWidth = -1;
    png.encodeCalls = 0;
    // Only the arrow's frame is encoded again: the failure was not kept as a result, and the other
    // three encodings were reused.
    ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
    EXPECT_EQ(png.encodeCalls, 1);
    EXPECT_EQ(readFile(file()), freshBytes(content()));
}

TEST_F(CapeStoreMemoryTest, FilesChangedBehindTheStoresBackAreReadAsTheyAreNow) {
    CursorCapeStore store(capes(), png);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
    const auto first = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(first);
    for (const auto& [identifier, payload] : *first)
        ASSERT_FALSE(payload.decodedImages().empty()) << identifier;
    const int decodesOfOneLoad = png.decodeCalls;
    const std::string loadedLine = "CursorCapeStore loaded " + file().string() +
                                   " cursors=3 bytes=" + std::to_string(readFile(file()).size());

    // Unchanged file: the same cursors and the same log line, without decoding again.
    log.clear();
    // The file is unchanged on disk, so this load must report the same line and hand back equal
    // cursors without decoding anything.
    const auto again = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(again);
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{{Level::Info, loadedLine}}));
    ASSERT_EQ(again->size(), first->size());
    for (const auto& [identifier, payload] : *first) {
        const auto& other = again->at(identifier);
        ASSERT_EQ(other.decodedImages().size(), payload.decodedImages().size()) << identifier;
        for (std::size_t i = 0; i < payload.decodedImages().size(); ++i)
            EXPECT_TRUE(other.decodedImages()[i].samePixels(payload.decodedImages()[i])) << identifier;
        EXPECT_EQ(other.snapshot.hotSpot, payload.snapshot.hotSpot) << identifier;
    }
    EXPECT_EQ(png.decodeCalls, decodesOfOneLoad);

    // Another writer replaces the file with other content of the same length.
    auto moved = content();
    // Only the hot-spot values change, so the encoded length stays the same, as the next assertion
    // confirms. The store must notice the new content by more than the file's size.
    moved.at("com.apple.coregraphics.Arrow").snapshot.hotSpot = {4.75, 3.5};
    const auto replacement = freshBytes(moved);
    ASSERT_EQ(replacement.size(), readFile(file()).size());
    // The atomic write replaces the file the store read before, and the next load must pick up the
    // new hot spot and decode again.
    ASSERT_TRUE(files::writeAtomically(file(), replacement));
    const auto reread = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->at("com.apple.coregraphics.Arrow").snapshot.hotSpot, (Point{4.75, 3.5}));
    EXPECT_FALSE(reread->at("com.apple.coregraphics.Arrow").decodedImages().empty());
    EXPECT_GT(png.decodeCalls, decodesOfOneLoad);

    // Damaged in place: refused, although the store read a good file there before.
    auto damaged = replacement;
    // Half of a good file does not parse as a property list, so the load is refused even though
    // memory holds a good copy of this cape.
    damaged.resize(damaged.size() / 2);
    ASSERT_TRUE(files::writeAtomically(file(), damaged));
    log.clear();
    EXPECT_FALSE(store.loadCape("en", "letterBadge"));
    EXPECT_TRUE(
        log.contains(Level::Error, "CursorCapeStore load failed: malformed plist " + file().string()));

    // Deleted: missing, whatever the store remembers.
    fs::remove(file());
    log.clear();
    EXPECT_FALSE(store.loadCape("en", "letterBadge"));
    EXPECT_TRUE(log.contains(Level::Info,
                             "CursorCapeStore load skipped: cape missing " + file().filename().string()));
}

TEST_F(CapeStoreMemoryTest, CapesForgottenBeyondTheLimitAreEncodedAgainWithTheSameBytes) {
    CursorCapeStore store(capes(), png);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", content()));
    const auto before = readFile(file());
    // kRememberedCapes saves of other language codes push "en" out of the store's memory.
    for (std::size_t i = 0; i < CursorCapeStore::kRememberedCapes; ++i)
        ASSERT_TRUE(store.saveCape("l" + std::to_string(i), "letterBadge", content()));

    png.encodeCalls = 0;
    log.clear();
    EXPECT_TRUE(store.saveCape("en", "letterBadge", content()));
    // With nothing remembered, all 4 encodes happen again. The result equals the file on disk, so
    // the save is still logged as an unchanged skip and the bytes stay as they were.
    EXPECT_EQ(png.encodeCalls, 4);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(log.contains(
        Level::Debug, "CursorCapeStore save skipped: unchanged cape com.vavedozavedavi.en.letterbadge"));
}

} // namespace
} // namespace vd
