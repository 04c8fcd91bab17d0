/*
 * Exercises CursorCapeStore end to end against a temporary folder. It covers saving cursors as a
 * binary property list, loading them back with frames decoded only on demand, skipping unchanged
 * saves, refusing damaged or mismatched files with one specific log line each, and keeping every
 * file name inside the capes folder. PngGraphics routes PNG work through the Qt codec and counts
 * it, so tests can see when encoding and decoding happen. validRoot builds a well-formed cape that
 * the refusal and fill-in tests then alter one key at a time. The cape_rules helpers for name
 * sanitising, number conversion and FNV-1a hashing are tested directly at the end.
 */
#include "capes/cursor_cape_store.h"

#include "platform/files.h"
#include "platform/qt/qt_png.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace vd {
namespace {

namespace fs = std::filesystem;
using Level = AppLog::Level;
using cape_rules::cgFloatValue;
using cape_rules::sanitizeComponent;
using cape_rules::uintValue;

// PNG through the Qt codec, with a switch that makes every encoding fail.
class PngGraphics final : public Graphics {
  public:
    std::unique_ptr<Canvas> createCanvas(int, int, Size) override { return nullptr; }
    // Attempts are counted even when failEncoding refuses them, so a test can see that the store
    // tried every frame.
    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        ++encodeCalls;
        if (failEncoding)
            return std::nullopt;
        return qt::encodePng(image);
    }
    // Decodes are counted so tests can show that loading reads no pixels until a frame is asked
    // for.
    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        ++decodeCalls;
        return qt::decodePng(bytes);
    }
    ReferenceCursorInfo referenceCursor(ReferenceCursor) const override { return {}; }

    // The switch and counters are atomic, so they stay exact if saves on several threads reach the
    // codec at once, as in ConcurrentEqualSavesWriteOnce.
    std::atomic<bool> failEncoding{false};
    std::atomic<int> encodeCalls{0};
    std::atomic<int> decodeCalls{0};
};

// An image whose pixels survive PNG exactly: opaque colours and fully transparent pixels.
Image frame(int width, int height, std::uint8_t shade) {
    // Pixels on every third diagonal, where (x + y) % 3 == 0, stay all zero, and the rest are
    // opaque. Premultiplied and straight alpha therefore agree and a PNG round trip returns the
    // same bytes. For example, (1, 0) with shade 50 is {50, 9, 0, 255}.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 3 != 0) {
                std::uint8_t* p = bytes.data() + (y * width + x) * 4;
                p[0] = shade, p[1] = static_cast<std::uint8_t>(x * 9),
                p[2] = static_cast<std::uint8_t>(y * 7), p[3] = 255;
            }
    // The stride is width * 4 because the pixels are packed four bytes each with no row padding.
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

CursorCapeStore::CursorPayload cursor(Size size, Point hotSpot, std::uint64_t frameCount, double duration,
                                      std::vector<Image> images) {
    // The snapshot is built in its own statement so it copies images before the return moves them
    // into the payload.
    CursorSnapshot snapshot{size, hotSpot, frameCount, duration, images};
    return {snapshot, std::move(images)};
}

// The arrow has one frame, frame count 0 and a fractional hot spot; cursor 13 has two frames that
// differ. Together they test the frame-count fill-in and the frame order.
CursorCapeStore::Cursors sampleCursors() {
    return {
        {"com.apple.coregraphics.Arrow", cursor({17, 23}, {4.5, 3.25}, 0, 0.0, {frame(34, 46, 10)})},
        {"com.apple.cursor.13", cursor({16, 16}, {8, 8}, 2, 0.125, {frame(32, 32, 50), frame(32, 32, 90)})},
    };
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    return files::readAll(path).value_or(std::vector<std::uint8_t>{});
}

// The file is overwritten in place with truncation. ASSERT_TRUE inside a void helper only returns
// from this helper, so the calling test carries on after a failed write.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Gives 0 when stat fails, for example when the file is absent. An atomic save shows up as a new
// inode, while a skipped save keeps the old one.
ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class CursorCapeStoreTest : public test::SimTest {
  public:
    CursorCapeStoreTest() { platform.process().environment_["BADGEPOINT_VERBOSE"] = "1"; }

    fs::path capes() const { return temp.path() / "capes"; }
    // The name uses the lower-cased codes, so saves with "EN" or "letterBadge" land on this same
    // path.
    fs::path enLetterBadge() const { return capes() / "com.vavedozavedavi.en.letterbadge.cape"; }

    // A well-formed cape root for EN / letterBadge with one cursor, to be altered by tests.
    plist::Dictionary validRoot() {
        // Encoded with the Qt codec directly rather than through graphics, so building a fixture
        // file adds nothing to the counted calls.
        const auto png = qt::encodePng(frame(8, 10, 30));
        // All seven keys a saved cursor has, in the written types: an integer frame count and
        // reals for the duration, hot spot and size.
        plist::Dictionary cursorDictionary{
            {"FrameCount", plist::Value(1)},
            {"FrameDuration", plist::Value(0.0)},
            {"HotSpotX", plist::Value(1.0)},
            {"HotSpotY", plist::Value(2.0)},
            {"PointsWide", plist::Value(4.0)},
            {"PointsHigh", plist::Value(5.0)},
            {"Representations", plist::Array{plist::Value(*png)}},
        };
        // Loading succeeds without descriptive keys such as Author or Identifier. Only Cursors and
        // the three Badgepoint values are needed, with version 5 and the lower-case codes.
        return {
            {"Cursors", plist::Dictionary{{"com.apple.coregraphics.Arrow", cursorDictionary}}},
            {"BadgepointPayloadVersion", plist::Value(5)},
            {"BadgepointLanguageCode", plist::Value("en")},
            {"BadgepointStyleCode", plist::Value("letterbadge")},
        };
    }
    void writeCape(const plist::Dictionary& root, plist::Format format = plist::Format::Binary) {
        writeFile(enLetterBadge(), *plist::encode(plist::Value(root), format));
    }
    plist::Dictionary& arrowOf(plist::Dictionary& root) {
        // The arrow's dictionary is returned by reference into root, so a test's edits change root
        // itself. It requires validRoot's layout, because a missing key would be dereferenced.
        return *root["Cursors"].asDictionary()->at("com.apple.coregraphics.Arrow").asDictionary();
    }

    PngGraphics graphics;
    test::LogCapture log;
};

TEST_F(CursorCapeStoreTest, NamesFollowTheNormalisedCodes) {
    CursorCapeStore store(capes(), graphics);
    // Mixed-case codes come back normalised both in the path and in every stored name and code.
    const auto written = store.saveCape("EN", "letterBadge", sampleCursors());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, enLetterBadge());
    const auto root = plist::decode(readFile(*written));
    ASSERT_TRUE(root);
    EXPECT_EQ(*root->find("CapeName")->asString(), "VavedozaveDavi EN letterbadge");
    EXPECT_EQ(*root->find("Identifier")->asString(), "com.vavedozavedavi.en.letterbadge");
    EXPECT_EQ(*root->find("BadgepointLanguageCode")->asString(), "en");
    EXPECT_EQ(*root->find("BadgepointStyleCode")->asString(), "letterbadge");
}

TEST_F(CursorCapeStoreTest, WritesExactlyTheCapeKeysWithTheirTypes) {
    CursorCapeStore store(capes(), graphics);
    const auto written = store.saveCape("en", "letterBadge", sampleCursors());
    ASSERT_TRUE(written);
    // decode fills in the format it found, so the test can require binary rather than XML.
    plist::Format format{};
    const auto root = plist::decode(readFile(*written), &format);
    ASSERT_TRUE(root);
    EXPECT_EQ(format, plist::Format::Binary);
    const plist::Value expectedMetadata(plist::Dictionary{
        {"Author", plist::Value("VavedozaveDavi")},
        {"CapeName", plist::Value("VavedozaveDavi EN letterbadge")},
        {"CapeVersion", plist::Value(1.0)},
        {"Cloud", plist::Value(false)},
        {"HiDPI", plist::Value(true)},
        {"Identifier", plist::Value("com.vavedozavedavi.en.letterbadge")},
        {"MinimumVersion", plist::Value(2.0)},
        {"Version", plist::Value(2.0)},
        {"BadgepointPayloadVersion", plist::Value(5)},
        {"BadgepointLanguageCode", plist::Value("en")},
        {"BadgepointStyleCode", plist::Value("letterbadge")},
    });
    // Cursors is erased from a copy so the remaining metadata can be compared as one value; any
    // extra or missing key fails the comparison.
    plist::Dictionary metadata = *root->asDictionary();
    ASSERT_EQ(metadata.erase("Cursors"), 1u);
    EXPECT_EQ(plist::Value(metadata), expectedMetadata);

    const auto& cursors = *root->find("Cursors")->asDictionary();
    ASSERT_EQ(cursors.size(), 2u);
    const plist::Value& arrow = cursors.at("com.apple.coregraphics.Arrow");
    // The seven keys are frame count, duration, two hot-spot values, two point sizes and the
    // representations.
    EXPECT_EQ(arrow.asDictionary()->size(), 7u);
    // Frame count 0 is written as the number of representations.
    EXPECT_EQ(*arrow.find("FrameCount")->asInteger(), 1);
    EXPECT_EQ(*arrow.find("FrameDuration")->asReal(), 0.0);
    EXPECT_EQ(*arrow.find("HotSpotX")->asReal(), 4.5);
    EXPECT_EQ(*arrow.find("HotSpotY")->asReal(), 3.25);
    EXPECT_EQ(*arrow.find("PointsWide")->asReal(), 17.0);
    EXPECT_EQ(*arrow.find("PointsHigh")->asReal(), 23.0);
    const plist::Value& animated = cursors.at("com.apple.cursor.13");
    EXPECT_EQ(*animated.find("FrameCount")->asInteger(), 2);
    EXPECT_EQ(*animated.find("FrameDuration")->asReal(), 0.125);
    const auto& frames = *animated.find("Representations")->asArray();
    ASSERT_EQ(frames.size(), 2u);
    // In frame order.
    EXPECT_EQ(*frames[0].asData(), *qt::encodePng(frame(32, 32, 50)));
    EXPECT_EQ(*frames[1].asData(), *qt::encodePng(frame(32, 32, 90)));
}

TEST_F(CursorCapeStoreTest, IndependentReaderSeesTheCapeLayout) {
#ifndef VD_CAPE_CHECK_SCRIPT
    GTEST_SKIP() << "checker script not configured";
#else
    // The test skips rather than fails on machines without python3 and its plistlib module, which
    // the checker script needs.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with plistlib not available";
    CursorCapeStore store(capes(), graphics);
    const auto written = store.saveCape("EN", "letterBadge", sampleCursors());
    ASSERT_TRUE(written);
    // Both paths are ours (source tree and mkdtemp folder) and hold no quote.
    const std::string command =
        std::string("python3 '") + VD_CAPE_CHECK_SCRIPT + "' '" + written->string() + "' 2>&1";
    // popen runs the command through the shell, and 2>&1 folds the script's errors into the
    // captured text so they show in a failure message.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    // Reads until end of stream. Each fgets returns at most 255 characters, so a long line arrives
    // in several pieces that are simply appended.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    // pclose gives the shell's wait status, which is 0 only when the script exited with 0.
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "ok 2\n");
#endif
}

TEST_F(CursorCapeStoreTest, LoadGivesBackWhatWasSaved) {
    CursorCapeStore store(capes(), graphics);
    const auto saved = sampleCursors();
    const auto written = store.saveCape("en", "letterBadge", saved);
    ASSERT_TRUE(written);
    const auto bytes = readFile(*written);
    char hash[17];
    // The saved line ends in the FNV-1a hash of the file's bytes as 16 zero-padded hex digits; the
    // 17th char holds the terminator.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(cape_rules::fnv1a64(bytes)));
    EXPECT_TRUE(log.contains(Level::Info, "CursorCapeStore saved " + written->string() + " cursors=2 bytes=" +
                                              std::to_string(bytes.size()) + " hash=" + hash));

    // Differently cased codes find the same file because saving and loading normalise them alike.
    const auto loaded = store.loadCape("EN", "LetterBadge");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(log.contains(Level::Info, "CursorCapeStore loaded " + written->string() +
                                              " cursors=2 bytes=" + std::to_string(bytes.size())));
    ASSERT_EQ(loaded->size(), saved.size());
    for (const auto& [identifier, original] : saved) {
        SCOPED_TRACE(identifier);
        const auto& back = loaded->at(identifier);
        EXPECT_EQ(back.snapshot.size, original.snapshot.size);
        EXPECT_EQ(back.snapshot.hotSpot, original.snapshot.hotSpot);
        // The arrow was saved with frame count 0, which the writer replaced with its image count,
        // so 1 comes back.
        EXPECT_EQ(back.snapshot.frameCount, original.images.size());
        EXPECT_EQ(back.snapshot.frameDuration, original.snapshot.frameDuration);
        EXPECT_EQ(back.frameImageCount(), original.images.size());
        const auto& images = back.decodedImages();
        ASSERT_EQ(images.size(), original.images.size());
        for (std::size_t i = 0; i < original.images.size(); ++i)
            EXPECT_TRUE(images[i].samePixels(original.images[i]));
    }
}

TEST_F(CursorCapeStoreTest, LoadDecodesNoPixelsUntilAFrameIsAskedForAndThenOnce) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    log.clear();
    const auto loaded = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(loaded);
    // What the load reports is there without a decode: the cursors, their values and frames.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "CursorCapeStore loaded " + enLetterBadge().string() +
                                  " cursors=2 bytes=" + std::to_string(fs::file_size(enLetterBadge()))}));
    EXPECT_EQ(loaded->at("com.apple.cursor.13").frameImageCount(), 2u);
    EXPECT_EQ(loaded->at("com.apple.cursor.13").snapshot.size, (Size{16, 16}));
    EXPECT_EQ(graphics.decodeCalls, 0);

    // The copy is made before any decode, and the decoded frames end up shared: decoding through
    // the copy serves the original as well, so the total is 2, not 4.
    const auto copy = *loaded;
    EXPECT_EQ(copy.at("com.apple.cursor.13").decodedImages().size(), 2u);
    EXPECT_EQ(loaded->at("com.apple.cursor.13").decodedImages().size(), 2u);
    EXPECT_EQ(graphics.decodeCalls, 2); // one cursor's two frames, once for both copies
}

TEST_F(CursorCapeStoreTest, FramesLargerThanAnyCursorOrTheLoadsBudgetAreRefusedUndecoded) {
    CursorCapeStore store(capes(), graphics);
    // kMaxFrameSide limits width and height separately.
    const auto side = static_cast<int>(CursorCapeStore::kMaxFrameSide);
    const auto pngOf = [](int width, int height) {
        return plist::Value(*qt::encodePng(*Image::transparent(width, height)));
    };
    auto root = validRoot();
    plist::Dictionary& arrow = arrowOf(root);
    // Without FrameCount, the count falls back to the number of frames kept after refusals.
    arrow.erase("FrameCount");
    // Only the side-by-side frame fits. The other three exceed the limit by one in width, in
    // height, or in both.
    arrow["Representations"] =
        plist::Array{pngOf(side + 1, 1), pngOf(1, side + 1), pngOf(side, side), pngOf(side + 1, side + 1)};
    writeCape(root);
    const auto loaded = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(loaded);
    const auto& kept = loaded->at("com.apple.coregraphics.Arrow");
    EXPECT_EQ(kept.frameImageCount(), 1u);
    EXPECT_EQ(kept.snapshot.frameCount, 1u);
    // The oversized frames were refused and the kept one counted with no decode call.
    EXPECT_EQ(graphics.decodeCalls, 0);
    ASSERT_EQ(kept.decodedImages().size(), 1u);
    EXPECT_EQ(kept.decodedImages()[0].width(), side);

    // Frames within the size, but together more pixel bytes than one load may decode.
    const std::size_t largest = CursorCapeStore::kMaxDecodedPixelBytes / (std::size_t(side) * side * 4);
    plist::Array many(largest + 3, pngOf(side, side));
    arrow["Representations"] = many;
    writeCape(root);
    const auto budgeted = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(budgeted);
    // Frames beyond the budget are dropped while the cursor itself is kept.
    EXPECT_EQ(budgeted->at("com.apple.coregraphics.Arrow").frameImageCount(), largest);
}

TEST_F(CursorCapeStoreTest, StoreWithoutOwnGraphicsUsesThePlatformsPng) {
    // A store built without graphics uses the platform's PNG codec, so the fixture's counters take
    // no part.
    CursorCapeStore store(capes());
    const auto saved = sampleCursors();
    ASSERT_TRUE(store.saveCape("en", "letterBadge", saved));
    const auto loaded = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->at("com.apple.cursor.13")
                    .decodedImages()[1]
                    .samePixels(saved.at("com.apple.cursor.13").images[1]));
}

TEST_F(CursorCapeStoreTest, UnchangedCapeIsNotRewritten) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    // A later atomic write replaces the file and so changes this inode; an unchanged inode means
    // nothing was written.
    const ino_t first = inodeOf(enLetterBadge());
    log.clear();

    // Same content: nothing written (an atomic write would give the file a new inode).
    EXPECT_EQ(store.saveCape("EN", "letterBadge", sampleCursors()), enLetterBadge());
    EXPECT_EQ(inodeOf(enLetterBadge()), first);
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {Level::Debug, "CursorCapeStore save skipped: unchanged cape "
                                              "com.vavedozavedavi.en.letterbadge"}}));

    // Other content: written.
    auto changed = sampleCursors();
    // Only one hot-spot value changes, in whichever cursor comes first, and that is enough to make
    // the content differ.
    changed.begin()->second.snapshot.hotSpot.x = 5;
    EXPECT_TRUE(store.saveCape("en", "letterBadge", changed));
    const ino_t second = inodeOf(enLetterBadge());
    EXPECT_NE(second, first);

    // Deleted by hand: written again, even with the same content.
    fs::remove(enLetterBadge());
    // The remembered hash alone does not cause a skip: the file must also still exist.
    EXPECT_TRUE(store.saveCape("en", "letterBadge", changed));
    EXPECT_TRUE(fs::exists(enLetterBadge()));

    // After removeAllCapes the hashes are forgotten: written again.
    store.removeAllCapes();
    const auto rewritten = store.saveCape("en", "letterBadge", changed);
    ASSERT_TRUE(rewritten);
    EXPECT_TRUE(fs::exists(*rewritten));
    // A second store (a later run) does not know the hash either.
    CursorCapeStore later(capes(), graphics);
    // The inode is read after the first store's last write, so only the later store's write can
    // change it.
    const ino_t before = inodeOf(enLetterBadge());
    EXPECT_TRUE(later.saveCape("en", "letterBadge", changed));
    EXPECT_NE(inodeOf(enLetterBadge()), before);
}

TEST_F(CursorCapeStoreTest, ConcurrentEqualSavesWriteOnce) {
    CursorCapeStore store(capes(), graphics);
    const auto cursors = sampleCursors();
    std::vector<std::thread> savers;
    std::atomic<int> succeeded{0};
    // Six threads save the same content at once. The test passes only if exactly one writes and
    // five skip, so the store's unchanged check and its write cannot interleave between threads.
    for (int i = 0; i < 6; ++i)
        savers.emplace_back([&] {
            if (store.saveCape("en", "letterBadge", cursors))
                ++succeeded;
        });
    for (auto& saver : savers)
        saver.join();
    EXPECT_EQ(succeeded, 6);
    int written = 0, skipped = 0;
    for (const auto& [level, message] : log.lines()) {
        // rfind(prefix, 0) == 0 is a starts-with test, and the bool adds 0 or 1 to the tally.
        written += message.rfind("CursorCapeStore saved ", 0) == 0;
        skipped += message.rfind("CursorCapeStore save skipped: unchanged cape ", 0) == 0;
    }
    EXPECT_EQ(written, 1);
    EXPECT_EQ(skipped, 5);
}

TEST_F(CursorCapeStoreTest, SaveRefusalsWriteNothing) {
    CursorCapeStore store(capes(), graphics);
    // An empty map is refused with a warning before anything is encoded.
    EXPECT_FALSE(store.saveCape("en", "letterBadge", {}));
    EXPECT_TRUE(log.contains(Level::Warn, "CursorCapeStore save skipped: empty cursors payload"));

    // With every encoding failing, no cursor has a frame, so nothing is written. The folder the
    // constructor created stays empty.
    graphics.failEncoding = true;
    EXPECT_FALSE(store.saveCape("en", "letterBadge", sampleCursors()));
    EXPECT_TRUE(log.contains(Level::Warn, "CursorCapeStore save skipped: no serializable cursor frames"));
    EXPECT_FALSE(fs::exists(enLetterBadge()));
    EXPECT_TRUE(fs::is_empty(capes()));
}

TEST_F(CursorCapeStoreTest, CursorWithoutEncodableFramesIsLeftOut) {
    // Only cursors with at least one encoded frame reach the file.
    class FailingFirst final : public Graphics {
      public:
        std::unique_ptr<Canvas> createCanvas(int, int, Size) override { return nullptr; }
        std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
            // In sampleCursors only the arrow's frame is 34 pixels wide, so only the arrow loses
            // all its frames.
            if (image.width() == 34)
                return std::nullopt;
            return qt::encodePng(image);
        }
        std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
            return qt::decodePng(bytes);
        }
        ReferenceCursorInfo referenceCursor(ReferenceCursor) const override { return {}; }
    } failingArrow;
    CursorCapeStore store(capes(), failingArrow);
    const auto written = store.saveCape("en", "letterBadge", sampleCursors());
    ASSERT_TRUE(written);
    const auto root = plist::decode(readFile(*written));
    const auto& cursors = *root->find("Cursors")->asDictionary();
    EXPECT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors.count("com.apple.cursor.13"), 1u);
    // The expected hash is computed from the file as written, in the same 16-digit hex form the
    // store logs.
    EXPECT_TRUE(log.contains(
        Level::Info, "CursorCapeStore saved " + written->string() +
                         " cursors=1 bytes=" + std::to_string(readFile(*written).size()) + " hash=" + [&] {
                             char hash[17];
                             std::snprintf(
                                 hash, sizeof hash, "%016llx",
                                 static_cast<unsigned long long>(cape_rules::fnv1a64(readFile(*written))));
                             return std::string(hash);
                         }()));
}

TEST_F(CursorCapeStoreTest, StoreWithoutFolderFailsEveryOperation) {
    // With no folder given, construction logs an error, each later save or load fails with its own
    // error line, and removeAllCapes does nothing and logs nothing.
    CursorCapeStore store(std::nullopt, graphics);
    EXPECT_TRUE(
        log.contains(Level::Error, "CursorCapeStore init failed: Application Support directory unavailable"));
    EXPECT_FALSE(store.capesDirectoryURL());
    EXPECT_FALSE(store.saveCape("en", "letterBadge", sampleCursors()));
    EXPECT_TRUE(log.contains(Level::Error, "CursorCapeStore save failed: capes directory unavailable"));
    EXPECT_FALSE(store.loadCape("en", "letterBadge"));
    EXPECT_TRUE(log.contains(Level::Error, "CursorCapeStore load failed: capes directory unavailable"));
    log.clear();
    store.removeAllCapes();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CursorCapeStoreTest, FolderThatCannotBeCreatedLeavesTheStoreWithout) {
    const fs::path blocker = temp.path() / "blocker";
    // A plain file named blocker sits where a folder is needed, so creating blocker/capes fails.
    std::ofstream(blocker) << "a file where a folder should be";
    CursorCapeStore store(blocker / "capes", graphics);
    EXPECT_FALSE(store.capesDirectoryURL());
    const auto lines = log.messages();
    ASSERT_EQ(lines.size(), 1u);
    // Only the prefix is compared, because the text after error= comes from the system.
    EXPECT_EQ(lines[0].rfind("CursorCapeStore init failed: unable to create directory " +
                                 (blocker / "capes").string() + " error=",
                             0),
              0u)
        << lines[0];
}

TEST_F(CursorCapeStoreTest, FolderIsCreatedWithItsParents) {
    const fs::path nested = temp.path() / "a" / "b" / "capes";
    CursorCapeStore store(nested, graphics);
    // The intermediate folders a and b are created as well.
    EXPECT_EQ(store.capesDirectoryURL(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(log.contains(Level::Info, "CursorCapeStore directory ready: " + nested.string()));
    EXPECT_EQ(store.queueLabel(), "com.vavedozavedavi.cape.store");
}

TEST_F(CursorCapeStoreTest, SharedStoreLivesUnderApplicationSupport) {
    CursorCapeStore& store = CursorCapeStore::shared();
    // shared() returns the same instance on each call.
    EXPECT_EQ(&store, &CursorCapeStore::shared());
    // The shared store's folder sits under the platform's Application Support folder, which here
    // is the one the sim fixture provides.
    const fs::path expected = *platform.folders().applicationSupport() / "VavedozaveDavi" / "capes";
    EXPECT_EQ(store.capesDirectoryURL(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(store.queueLabel(), "com.vavedozavedavi.cape.store");
}

TEST_F(CursorCapeStoreTest, MissingCapeIsReported) {
    CursorCapeStore store(capes(), graphics);
    // A missing cape is an Info line, not an error, and it names only the file, not the full path.
    EXPECT_FALSE(store.loadCape("EN", "letterBadge"));
    EXPECT_TRUE(log.contains(Level::Info, "CursorCapeStore load skipped: cape missing "
                                          "com.vavedozavedavi.en.letterbadge.cape"));
}

// How a refused file is reported.
enum class Refusal { Malformed, Incompatible, Empty, Unreadable };

// write puts a file or folder at the EN cape path, and refusal names the single log line that
// loading it must produce.
struct RefusalCase {
    const char* name;
    std::function<void(CursorCapeStoreTest&)> write;
    Refusal refusal;
};

TEST_F(CursorCapeStoreTest, RefusedFilesAreReportedAndLeftInPlace) {
    // Each writer starts from validRoot, applies one change and writes the result, so every case
    // differs from a loadable cape by that change alone.
    auto withRoot = [](std::function<void(plist::Dictionary&, CursorCapeStoreTest&)> change) {
        return [change](CursorCapeStoreTest& t) {
            auto root = t.validRoot();
            change(root, t);
            t.writeCape(root);
        };
    };
    // The bytes are captured by value, so the writer still holds them when the case runs later.
    auto rawBytes = [](std::vector<std::uint8_t> bytes) {
        return [bytes](CursorCapeStoreTest& t) { writeFile(t.enLetterBadge(), bytes); };
    };
    const std::string text = "<plist>not really</plist>";
    // The cases fix an order of checks. Unparsable data, a non-dictionary root, or a missing or
    // non-dictionary Cursors counts as malformed even when the version is also wrong. Next, the
    // version must be numeric and 5, and the codes must be text and match. Only then is a file
    // with no usable cursor frame reported as empty.
    const std::vector<RefusalCase> cases{
        {"garbage", rawBytes(std::vector<std::uint8_t>(text.begin(), text.end())), Refusal::Malformed},
        {"empty file", rawBytes({}), Refusal::Malformed},
        {"bplist header only", rawBytes({'b', 'p', 'l', 'i', 's', 't', '0', '0'}), Refusal::Malformed},
        {"root is an array",
         [](CursorCapeStoreTest& t) {
             writeFile(t.enLetterBadge(),
                       *plist::encode(plist::Value(plist::Array{plist::Value(1)}), plist::Format::Binary));
         },
         Refusal::Malformed},
        {"empty root", [](CursorCapeStoreTest& t) { t.writeCape({}); }, Refusal::Malformed},
        {"no cursors, wrong version too", withRoot([](auto& root, auto&) {
             root.erase("Cursors");
             root["BadgepointPayloadVersion"] = plist::Value(4);
         }),
         Refusal::Malformed},
        {"cursors is an array",
         withRoot([](auto& root, auto&) { root["Cursors"] = plist::Value(plist::Array{}); }),
         Refusal::Malformed},
        {"payload version 4",
         withRoot([](auto& root, auto&) { root["BadgepointPayloadVersion"] = plist::Value(4); }),
         Refusal::Incompatible},
        {"payload version as text",
         withRoot([](auto& root, auto&) { root["BadgepointPayloadVersion"] = plist::Value("5"); }),
         Refusal::Incompatible},
        {"payload version missing",
         withRoot([](auto& root, auto&) { root.erase("BadgepointPayloadVersion"); }), Refusal::Incompatible},
        {"other language",
         withRoot([](auto& root, auto&) { root["BadgepointLanguageCode"] = plist::Value("de"); }),
         Refusal::Incompatible},
        {"other style",
         withRoot([](auto& root, auto&) { root["BadgepointStyleCode"] = plist::Value("dotbadge"); }),
         Refusal::Incompatible},
        {"language as a number",
         withRoot([](auto& root, auto&) { root["BadgepointLanguageCode"] = plist::Value(7); }),
         Refusal::Incompatible},
        {"style missing", withRoot([](auto& root, auto&) { root.erase("BadgepointStyleCode"); }),
         Refusal::Incompatible},
        {"representations is data", withRoot([](auto& root, auto& t) {
             t.arrowOf(root)["Representations"] = plist::Value(plist::Data{1, 2, 3});
         }),
         Refusal::Empty},
        {"representations empty", withRoot([](auto& root, auto& t) {
             t.arrowOf(root)["Representations"] = plist::Value(plist::Array{});
         }),
         Refusal::Empty},
        {"representations hold text and broken images", withRoot([](auto& root, auto& t) {
             auto png = *qt::encodePng(frame(8, 8, 1));
             png.resize(png.size() / 2);
             t.arrowOf(root)["Representations"] = plist::Value(
                 plist::Array{plist::Value("png"), plist::Value(png), plist::Value(plist::Data{})});
         }),
         Refusal::Empty},
        {"image wider than the codec accepts", withRoot([](auto& root, auto& t) {
             t.arrowOf(root)["Representations"] =
                 plist::Value(plist::Array{plist::Value(*qt::encodePng(*Image::transparent(5000, 1)))});
         }),
         Refusal::Empty},
        {"cursor is text", withRoot([](auto& root, auto&) {
             root["Cursors"] =
                 plist::Value(plist::Dictionary{{"com.apple.coregraphics.Arrow", plist::Value("x")}});
         }),
         Refusal::Empty},
        {"cursors empty",
         withRoot([](auto& root, auto&) { root["Cursors"] = plist::Value(plist::Dictionary{}); }),
         Refusal::Empty},
        {"larger than a cape can be",
         [](CursorCapeStoreTest& t) {
             // A one-byte file is grown with resize_file, which pads with zeros, to one byte past
             // kMaxCapeFileBytes. The size alone makes it unreadable.
             std::ofstream(t.enLetterBadge()).put('x');
             fs::resize_file(t.enLetterBadge(), CursorCapeStore::kMaxCapeFileBytes + 1);
         },
         Refusal::Unreadable},
        {"a folder in its place", [](CursorCapeStoreTest& t) { fs::create_directory(t.enLetterBadge()); },
         Refusal::Unreadable},
    };
    CursorCapeStore store(capes(), graphics);
    const std::string path = enLetterBadge().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears whatever the previous case left, whether a file or a folder.
        fs::remove_all(enLetterBadge());
        c.write(*this);
        log.clear();
        EXPECT_FALSE(store.loadCape("en", "letterBadge"));
        std::pair<Level, std::string> expected;
        switch (c.refusal) {
        case Refusal::Malformed:
            expected = {Level::Error, "CursorCapeStore load failed: malformed plist " + path};
            break;
        case Refusal::Incompatible:
            expected = {Level::Warn, "CursorCapeStore load skipped: incompatible metadata "
                                     "com.vavedozavedavi.en.letterbadge.cape"};
            break;
        case Refusal::Empty:
            expected = {Level::Warn, "CursorCapeStore load result empty: " + path};
            break;
        case Refusal::Unreadable:
            expected = {Level::Error, "CursorCapeStore load failed: unreadable file " + path};
            break;
        }
        EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{expected}));
        // Every refused file is left where it was; loading deletes nothing.
        EXPECT_TRUE(fs::exists(enLetterBadge()));
    }
}

TEST_F(CursorCapeStoreTest, EveryTruncationOfAWrittenCapeIsRefused) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    const auto whole = readFile(enLetterBadge());
    // The step is 1 + length / 16, so lengths 0 to 16 are all tried, then 18, 20, ..., 32, 35, 38,
    // with steps growing as the length does.
    for (std::size_t length = 0; length < whole.size(); length += 1 + length / 16) {
        SCOPED_TRACE(length);
        writeFile(enLetterBadge(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + length));
        log.clear();
        EXPECT_FALSE(store.loadCape("en", "letterBadge"));
        // Each truncation gives exactly one Error line, so no truncated prefix may parse into a
        // cape that merely counts as empty or incompatible, which are Warn lines.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].first, Level::Error);
    }
}

TEST_F(CursorCapeStoreTest, DamagedCapesNeverBreakTheReader) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    const auto whole = readFile(enLetterBadge());
    // Every byte of the trailer and offset table changed two ways, a spread of the rest one way.
    const std::size_t tailStart = whole.size() > 256 ? whole.size() - 256 : 0;
    // A damaged file may load or not. When it loads, every cursor must have at least one frame and
    // every decoded image a positive width.
    auto loadDamaged = [&](std::size_t at, std::uint8_t change) {
        auto damaged = whole;
        // 0xFF inverts the whole byte, while 0x01 turns values into close neighbours.
        damaged[at] ^= change;
        writeFile(enLetterBadge(), damaged);
        if (const auto loaded = store.loadCape("en", "letterBadge"))
            for (const auto& [identifier, payload] : *loaded) {
                EXPECT_NE(payload.frameImageCount(), 0u) << identifier;
                for (const Image& image : payload.decodedImages())
                    EXPECT_GT(image.width(), 0) << identifier;
            }
    };
    // In the body only every eleventh byte is damaged, to keep the run short.
    for (std::size_t at = 0; at < tailStart; at += 11)
        loadDamaged(at, 0xFF);
    for (std::size_t at = tailStart; at < whole.size(); ++at) {
        loadDamaged(at, 0xFF);
        loadDamaged(at, 0x01);
    }
    EXPECT_TRUE(fs::exists(enLetterBadge()));
}

TEST_F(CursorCapeStoreTest, ReaderFillsInWhatIsMissing) {
    CursorCapeStore store(capes(), graphics);
    const auto png = *qt::encodePng(frame(8, 10, 30));
    struct Case {
        const char* name;
        std::function<void(plist::Dictionary&)> change;
        std::function<void(const CursorSnapshot&)> check;
    };
    // What the cases show: a negative count reads as 0 and a real 3.7 truncates to 3. Numbers
    // stored as text count as missing, so FrameCount "4" falls back to the image count of 1.
    // Integers are accepted where reals belong, and a missing size takes the first image's pixel
    // size.
    const std::vector<Case> cases{
        {"no width or height: first image's pixels",
         [](auto& c) { c.erase("PointsWide"), c.erase("PointsHigh"); },
         [](const CursorSnapshot& s) {
             EXPECT_EQ(s.size, (Size{8, 10}));
         }},
        {"negative frame count", [](auto& c) { c["FrameCount"] = plist::Value(-2); },
         [](const CursorSnapshot& s) { EXPECT_EQ(s.frameCount, 0u); }},
        {"real frame count", [](auto& c) { c["FrameCount"] = plist::Value(3.7); },
         [](const CursorSnapshot& s) { EXPECT_EQ(s.frameCount, 3u); }},
        {"no frame count: number of images",
         [&](auto& c) {
             // Of the three entries, one is text and is skipped, so the count falls back to the
             // two usable images.
             c.erase("FrameCount");
             c["Representations"] =
                 plist::Array{plist::Value(png), plist::Value("skip me"), plist::Value(png)};
         },
         [](const CursorSnapshot& s) { EXPECT_EQ(s.frameCount, 2u); }},
        {"frame count as text", [](auto& c) { c["FrameCount"] = plist::Value("4"); },
         [](const CursorSnapshot& s) { EXPECT_EQ(s.frameCount, 1u); }},
        {"integers for reals",
         [](auto& c) { c["HotSpotX"] = plist::Value(3), c["PointsWide"] = plist::Value(12); },
         [](const CursorSnapshot& s) {
             EXPECT_EQ(s.hotSpot.x, 3.0);
             EXPECT_EQ(s.size.width, 12.0);
         }},
        {"only representations",
         [](auto& c) {
             // The representations are read out before the dictionary is replaced, leaving them as
             // its only key.
             c = plist::Dictionary{{"Representations", c["Representations"]}};
         },
         [](const CursorSnapshot& s) {
             EXPECT_EQ(s.hotSpot, (Point{0, 0}));
             EXPECT_EQ(s.frameDuration, 0.0);
             // The 8 by 10 frame gives a size of 8 by 10, its pixel width and height unscaled.
             EXPECT_EQ(s.size, (Size{8, 10}));
             EXPECT_EQ(s.frameCount, 1u);
         }},
        {"text where numbers belong",
         [](auto& c) { c["HotSpotY"] = plist::Value("2"), c["FrameDuration"] = plist::Value("0.1"); },
         [](const CursorSnapshot& s) {
             // "2" and "0.1" are not parsed as numbers, so both read as missing and become 0.
             EXPECT_EQ(s.hotSpot.y, 0.0);
             EXPECT_EQ(s.frameDuration, 0.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = validRoot();
        c.change(arrowOf(root));
        writeCape(root);
        const auto loaded = store.loadCape("en", "letterBadge");
        ASSERT_TRUE(loaded);
        c.check(loaded->at("com.apple.coregraphics.Arrow").snapshot);
    }
}

TEST_F(CursorCapeStoreTest, ReaderAcceptsXmlAndUpperCaseStoredCodes) {
    CursorCapeStore store(capes(), graphics);
    auto root = validRoot();
    // Stored codes are compared after normalising, and a real 5.0 counts as payload version 5. The
    // XML format is read as well as binary.
    root["BadgepointLanguageCode"] = plist::Value("EN");
    root["BadgepointStyleCode"] = plist::Value("LetterBadge");
    root["BadgepointPayloadVersion"] = plist::Value(5.0);
    writeCape(root, plist::Format::Xml);
    const auto loaded = store.loadCape("en", "letterBadge");
    ASSERT_TRUE(loaded);
    // The size comes from PointsWide and PointsHigh, 4 and 5, not from the image's 8 by 10 pixels.
    EXPECT_EQ(loaded->at("com.apple.coregraphics.Arrow").snapshot.size, (Size{4, 5}));
}

TEST_F(CursorCapeStoreTest, CodesNeverLeaveTheCapesFolder) {
    CursorCapeStore store(capes(), graphics);
    // Each pair tries to leave the folder or break the name: parent references, absolute paths,
    // both separators, a newline, and empty codes.
    const std::vector<std::pair<std::string, std::string>> codes{
        {"../../evil", "/etc/passwd"}, {"..", ".."}, {"/", "\\"}, {"en/../../x", "a\nb"}, {"", ""}};
    for (const auto& [language, style] : codes) {
        SCOPED_TRACE(language + " " + style);
        const auto written = store.saveCape(language, style, sampleCursors());
        ASSERT_TRUE(written);
        // Sanitising turns each code into one name component, so every file lands directly in
        // capes.
        EXPECT_EQ(written->parent_path(), capes());
        EXPECT_TRUE(fs::is_regular_file(*written));
        // Loading with the same raw codes finds the file, because saving and loading sanitise them
        // alike.
        EXPECT_TRUE(store.loadCape(language, style));
    }
    // Nothing appeared beside the capes folder.
    std::vector<fs::path> outside;
    // The log file in the temporary folder is expected there and ignored.
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (entry.path() != capes() && entry.path().filename() != "VavedozaveDavi.log")
            outside.push_back(entry.path());
    EXPECT_TRUE(outside.empty()) << outside.front();
}

TEST_F(CursorCapeStoreTest, RemoveAllCapesDeletesOnlyCapeEntries) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    ASSERT_TRUE(store.saveCape("ru", "dotBadge", sampleCursors()));
    std::ofstream(capes() / "foreign.cape") << "someone else's";
    std::ofstream(capes() / "keep.txt") << "x";
    std::ofstream(capes() / "upper.CAPE") << "x";
    std::ofstream(capes() / "cape") << "x";
    fs::create_directory(capes() / "folder.cape");
    std::ofstream(capes() / "folder.cape" / "inner") << "x";
    log.clear();

    // Every entry whose name ends in exactly ".cape" is removed whoever wrote it, the folder
    // folder.cape with its contents included. That makes 4: the two saved capes, foreign.cape and
    // the folder. upper.CAPE and a file named just cape stay.
    store.removeAllCapes();
    EXPECT_EQ(log.lines(), (std::vector<test::LogCapture::Line>{
                               {Level::Info, "CursorCapeStore removed 4 cached cape files"}}));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(capes()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"keep.txt", "upper.CAPE", "cape"}));

    log.clear();
    store.removeAllCapes();
    // A second call finds nothing to remove and still logs a count of 0.
    EXPECT_TRUE(log.contains(Level::Info, "CursorCapeStore removed 0 cached cape files"));
}

TEST_F(CursorCapeStoreTest, RemoveAllCapesWithVanishedFolderDoesNothing) {
    CursorCapeStore store(capes(), graphics);
    ASSERT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()));
    fs::remove_all(capes());
    log.clear();
    store.removeAllCapes();
    // A folder that can no longer be listed gives no log line at all.
    EXPECT_TRUE(log.lines().empty());
    // Listing failed, so the hashes were kept; the file is gone, so the next save tries to
    // write, and with the folder gone that fails and says so.
    EXPECT_TRUE(store.saveCape("en", "letterBadge", sampleCursors()) == std::nullopt);
    // Only the prefix is checked, because the error text after it comes from the system.
    EXPECT_TRUE(log.lines().back().second.rfind(
                    "CursorCapeStore save failed: path=" + enLetterBadge().string() + " error=", 0) == 0);
}

TEST(CapeRules, SanitizeComponent) {
    // The rules the cases show: each scalar is lower-cased first. Any run of characters other than
    // ASCII letters, digits, '.', '_' and '-' becomes one '-'. Leading and trailing hyphens are
    // trimmed. A result that is empty, "." or ".." becomes "unknown", while "..." is kept.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"en", "en"},
        {"zh hans!", "zh-hans"},
        {"--x--", "x"},
        {"pt_br", "pt_br"},
        {"x.y_z-0", "x.y_z-0"},
        {"", "unknown"},
        {"!!!", "unknown"},
        {"---", "unknown"},
        {"a--b", "a--b"},   // hyphens of the text are kept as they are
        {"a!-b", "a--b"},   // a replacement then a real hyphen
        {"a!?b", "a-b"},    // one replacement per run
        {"../", "unknown"}, // a folder's own name and its parent's are no component
        {".", "unknown"},
        {"-.-", "unknown"},
        {"...", "..."},
        {"../../etc/passwd", "..-..-etc-passwd"},
        {"/", "unknown"},
        {"a/b\\c", "a-b-c"},
        {"Zh-Hant", "zh-hant"}, // each scalar is lower-cased
        {"ру", "unknown"},      // Cyrillic
        {"ру-en", "en"},
        {"日本語x", "x"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "a-b"}, // one scalar outside the BMP
        {"a\xFF\xFE"
         "b",
         "a-b"}, // invalid UTF-8
        {"\xE2\x84\xAA"
         "a",
         "ka"}, // KELVIN SIGN lower-cases to k
        {"caf\xC3\xA9", "caf"},
        {std::string("a\0b", 3), "a-b"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(sanitizeComponent(input), expected) << input;
    EXPECT_EQ(cape_rules::normalizedCode("EN"), "en");
    EXPECT_EQ(cape_rules::normalizedCode("letterBadge"), "letterbadge");
    // Capital I with dot lower-cases to i and a combining dot, which is then replaced.
    EXPECT_EQ(cape_rules::normalizedCode("\xC4\xB0x"), "i-x");
}

TEST(CapeRules, NumbersFromStoredValues) {
    const plist::Value integer(std::int64_t{7}), negative(-2), real(3.7), negativeReal(-0.5), text("5"),
        yes(true), data(plist::Data{1}), huge(1e30), notANumber(std::nan(""));
    // uintValue gives nullopt for nothing, text or data. Negatives and NaN clamp to 0, reals
    // truncate toward zero (3.7 to 3), true gives 1, and values beyond the range clamp to the
    // uint64 maximum.
    EXPECT_EQ(uintValue(nullptr), std::nullopt);
    EXPECT_EQ(uintValue(&integer), 7u);
    EXPECT_EQ(uintValue(&negative), 0u);
    EXPECT_EQ(uintValue(&real), 3u);
    EXPECT_EQ(uintValue(&negativeReal), 0u);
    EXPECT_EQ(uintValue(&text), std::nullopt);
    EXPECT_EQ(uintValue(&yes), 1u);
    EXPECT_EQ(uintValue(&data), std::nullopt);
    EXPECT_EQ(uintValue(&huge), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(uintValue(&notANumber), 0u);

    // cgFloatValue keeps negatives and fractions as they are and reads true as 1.0, but refuses
    // NaN as well as text.
    EXPECT_EQ(cgFloatValue(nullptr), std::nullopt);
    EXPECT_EQ(cgFloatValue(&integer), 7.0);
    EXPECT_EQ(cgFloatValue(&negative), -2.0);
    EXPECT_EQ(cgFloatValue(&real), 3.7);
    EXPECT_EQ(cgFloatValue(&text), std::nullopt);
    EXPECT_EQ(cgFloatValue(&yes), 1.0);
    EXPECT_EQ(cgFloatValue(&notANumber), std::nullopt);
}

TEST(CapeRules, Fnv1a64) {
    // With no input nothing is mixed in, so the result is the initial value. The "a" and "foobar"
    // results pin down the xor-then-multiply order and the constants used.
    EXPECT_EQ(cape_rules::fnv1a64({}), 0xcbf29ce484222325ull);
    const std::string a = "a", foobar = "foobar";
    EXPECT_EQ(cape_rules::fnv1a64(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size())),
              0xaf63dc4c8601ec8cull);
    EXPECT_EQ(
        cape_rules::fnv1a64(std::span(reinterpret_cast<const std::uint8_t*>(foobar.data()), foobar.size())),
        0x85944171f73967e8ull);
}

} // namespace
} // namespace vd
