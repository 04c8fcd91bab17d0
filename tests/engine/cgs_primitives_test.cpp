// The cursor primitives against the simulated window server, checked on the calls it received
// and on the log. Every test also checks that each object handed over was released once.

#include "engine/cgs_runtime.h"

#include "platform/sim/sim_window_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace vd {
namespace {

using Level = AppLog::Level;
using Call = sim::SimWindowServer::Call;
using ArrayOutcome = sim::SimWindowServer::ArrayOutcome;

// Neither name ends in a numeric piece after com.apple.cursor., so the runtime sends them straight
// to the registered copy and the anchor steps instead of the core copy.
const std::string kArrow = "com.apple.coregraphics.Arrow";
const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";

// Every byte of the buffer holds shade, with 4 bytes per pixel and a row stride of side * 4. For
// the default side of 4 that gives 64 bytes and a 16-byte stride. The result of Image::make is
// dereferenced without a check.
Image testImage(std::uint8_t shade, int side = 4) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side * side * 4), shade);
    return *Image::make(side, side, side * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

// Image i gets shade i + 1, so a count of 3 gives shades 1, 2 and 3. Each image differs from its
// neighbours by pixels, which lets order and identity checks tell them apart.
std::vector<Image> testImages(std::size_t count) {
    std::vector<Image> images;
    for (std::size_t i = 0; i < count; ++i)
        images.push_back(testImage(static_cast<std::uint8_t>(i + 1)));
    return images;
}

// The snapshot fields are size 32x32, hot spot (4, 5), the given frame count, a frame duration of
// 0.25, and imageCount images. Tests compare calls the server receives against these exact values.
CursorSnapshot testSnapshot(std::uint64_t frameCount, std::size_t imageCount = 1) {
    return {{32, 32}, {4, 5}, frameCount, 0.25, testImages(imageCount)};
}

// A difference in count fails at once. After that the images are compared pairwise by index, so
// the same images in another order do not match.
bool samePixels(const std::vector<Image>& a, const std::vector<Image>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].samePixels(b[i]))
            return false;
    return true;
}

// The value is formatted as 16 lowercase, zero-padded hex digits; the 17th byte holds the
// terminating NUL. For example, 255 becomes 00000000000000ff, which is the form the fingerprint
// returns.
std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

class CGSPrimitivesTest : public test::SimTest {
  protected:
    // The constructor body runs after every member initializer, so the starting object count is
    // already taken here; the runtime is still empty at this point, so whenever a test builds it,
    // it sees BADGEPOINT_VERBOSE set to "1" in the simulated process environment.
    CGSPrimitivesTest() { platform.process().environment_["BADGEPOINT_VERBOSE"] = "1"; }

    // The live object count is compared with the count taken when the fixture was built. An object
    // the runtime or a test kept shows up as a positive difference, and a double release as a
    // negative one.
    void TearDown() override {
        EXPECT_EQ(VDLiveObjectCount(), liveObjectsAtStart_) << "an object was kept or released too often";
    }

    // Built on first use, so that a test can leave entry points out before.
    CGSRuntime& runtime() {
        // The runtime takes the server's resolver when it is first built. An entry point omitted
        // after this call does not reach this instance, which is why several tests build a
        // separate CGSRuntime named without after calling omit.
        if (!runtime_)
            runtime_.emplace(server.resolver(), std::vector<std::string>{});
        return *runtime_;
    }
    std::int32_t connection() const { return server.connection; }
    bool logged(Level level, const std::string& message) const { return log.contains(level, message); }
    // rfind with a start position of 0 can only match at index 0, so this is a prefix test over
    // the message texts, ignoring their levels.
    bool loggedStartingWith(const std::string& prefix) const {
        for (const auto& message : log.messages())
            if (message.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // The IDs come back in the order the simulated server recorded the calls, so a test can check
    // both which cursor IDs were asked for and their sequence.
    std::vector<std::int32_t> cursorIDsOf(const std::string& entryPoint) const {
        std::vector<std::int32_t> ids;
        for (const auto& call : server.callsTo(entryPoint))
            ids.push_back(call.cursorID);
        return ids;
    }
    // This is the name counterpart of cursorIDsOf, in recorded call order, for entry points that
    // take a cursor name instead of a number.
    std::vector<std::string> cursorNamesOf(const std::string& entryPoint) const {
        std::vector<std::string> names;
        for (const auto& call : server.callsTo(entryPoint))
            names.push_back(call.cursorName);
        return names;
    }

    // server and log are declared before liveObjectsAtStart_, so any objects they create while
    // being constructed are already included in the starting count.
    sim::SimWindowServer server;
    test::LogCapture log;

  private:
    // This is initialized during member construction, before the constructor body and before any
    // runtime exists.
    long liveObjectsAtStart_ = VDLiveObjectCount();
    // This stays empty until runtime() is first called; the optional lets a test change the server
    // before the runtime resolves its functions.
    std::optional<CGSRuntime> runtime_;
};

// --- Capture ---------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, NumberedIdentifiersGoThroughTheCoreCopyAndOthersStraightToTheRegisteredCopy) {
    // When coreID is set, the identifier is expected to resolve to that number and go through
    // CoreCursorCopyImages. When it is empty, only CGSCopyRegisteredCursorImages may be called,
    // with the identifier unchanged.
    struct Case {
        std::string identifier;
        std::optional<std::int32_t> coreID; // asked of the core copy
        bool found;
    };
    // "+14" resolves because a leading plus is accepted. "13.." resolves to 13 because empty
    // trailing pieces are skipped. "2147483648" overflows int32, so it falls to the registered
    // copy and is not found there.
    const Case cases[] = {
        {"com.apple.cursor.14", 14, true},
        {"com.apple.cursor.+14", 14, true},
        {"com.apple.cursor.13..", 13, true},
        {"com.apple.cursor.x", std::nullopt, false},
        {"com.apple.cursor.2147483648", std::nullopt, false},
        {kArrow, std::nullopt, true},
    };
    // Calls and log are cleared for each case, so the assertions below see only what this
    // identifier caused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        server.clearCalls();
        log.clear();
        const auto snapshot = runtime().snapshotCursor(connection(), c.identifier);

        EXPECT_EQ(snapshot.has_value(), c.found);
        // A successful core copy must be the only copy made: exactly one core call with the parsed
        // ID, and no registered copy attempted afterwards.
        if (c.coreID) {
            EXPECT_EQ(cursorIDsOf("CoreCursorCopyImages"), std::vector<std::int32_t>{*c.coreID});
            EXPECT_TRUE(server.callsTo("CGSCopyRegisteredCursorImages").empty());
            EXPECT_TRUE(logged(Level::Debug, "snapshotCursor via CoreCursorCopyImages for " + c.identifier));
            ASSERT_TRUE(snapshot);
            // The snapshot's frame count, hot spot and pixels must match the simulated server's
            // own core cursor data for that ID.
            const auto& core = server.coreCursors.at(*c.coreID);
            EXPECT_EQ(snapshot->frameCount, core.frameCount);
            EXPECT_EQ(snapshot->hotSpot, core.hotSpot);
            EXPECT_TRUE(samePixels(snapshot->images, core.images));
        } else {
            EXPECT_TRUE(server.callsTo("CoreCursorCopyImages").empty());
            EXPECT_EQ(cursorNamesOf("CGSCopyRegisteredCursorImages"), std::vector<std::string>{c.identifier});
        }
    }
    // The busy cursor 14 comes with all of its frames.
    const auto busy = runtime().snapshotCursor(connection(), "com.apple.cursor.14");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->images.size(), 8u);
    EXPECT_EQ(busy->frameDuration, 0.1);
    EXPECT_TRUE(logged(Level::Debug, "snapshotCoreCursor ok for id=14: size=24.0x24.0 frames=8 images=8"));
}

TEST_F(CGSPrimitivesTest, AFailedCoreCopyOfANumberedIdentifierStillTriesTheRegisteredCopy) {
    // A nonzero code passed to failWith makes that entry point return it; here 1000 from the core
    // copy must not end the capture.
    server.failWith("CoreCursorCopyImages", 1000);
    // The runtime is built before log.clear, so anything logged while it resolves its functions
    // stays out of the exact comparison below. Later tests use the same pattern.
    runtime();
    log.clear();
    const auto snapshot = runtime().snapshotCursor(connection(), "com.apple.cursor.13");

    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(samePixels(snapshot->images, server.coreCursors.at(13).images));
    // The fallback passes the same numbered identifier to the registered copy, in this order. The
    // simulated server answers that name with core cursor 13's pixels.
    EXPECT_EQ(server.entryPointSequence(),
              (std::vector<std::string>{"CoreCursorCopyImages", "CGSCopyRegisteredCursorImages"}));
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "snapshotCoreCursor failed for id=13: error=1000",
                  "snapshotCursor ok for com.apple.cursor.13: size=24.0x24.0 frames=1 images=1",
              }));
}

// A registered copy that returns 1004 gives a Debug line with that code, followed by the Warn
// summary, and nothing else is logged.
TEST_F(CGSPrimitivesTest, RegisteredCopyMissesAreLoggedWithTheirCodeAndAMissingArrayAsZero) {
    runtime();
    log.clear();
    EXPECT_FALSE(runtime().snapshotCursor(connection(), "com.example.unknown"));
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  {Level::Debug, "snapshotCursor registered copy miss for com.example.unknown: error=1004"},
                  {Level::Warn,
                   "snapshotCursor failed for com.example.unknown: no registered/core snapshot available"},
              }));

    log.clear();
    // With a success code but no array, the miss is logged as error=0, the same format as a real
    // error code.
    server.setArrayOutcome("CGSCopyRegisteredCursorImages", ArrayOutcome::Null);
    EXPECT_FALSE(runtime().snapshotCursor(connection(), kArrow));
    EXPECT_EQ(
        log.lines(),
        (std::vector<test::LogCapture::Line>{
            {Level::Debug, "snapshotCursor registered copy miss for " + kArrow + ": error=0"},
            {Level::Warn, "snapshotCursor failed for " + kArrow + ": no registered/core snapshot available"},
        }));
}

TEST_F(CGSPrimitivesTest, AnEmptyImageArrayLogsBothWarnings) {
    // An array that is present but empty gets its own Warn line before the general summary. It is
    // not treated as a miss.
    server.setArrayOutcome("CGSCopyRegisteredCursorImages", ArrayOutcome::Empty);
    runtime();
    log.clear();
    EXPECT_FALSE(runtime().snapshotCursor(connection(), kArrow));
    EXPECT_EQ(
        log.lines(),
        (std::vector<test::LogCapture::Line>{
            {Level::Warn, "snapshotCursor failed for " + kArrow + ": empty registered image array"},
            {Level::Warn, "snapshotCursor failed for " + kArrow + ": no registered/core snapshot available"},
        }));

    server.setArrayOutcome("CoreCursorCopyImages", ArrayOutcome::Empty);
    // On the core path an empty array is logged only at Debug, and the snapshot is still absent.
    EXPECT_FALSE(runtime().snapshotCoreCursor(connection(), 0));
    EXPECT_TRUE(logged(Level::Debug, "snapshotCoreCursor empty for id=0"));
}

// Hands back an array that holds an empty array on either side of one image.
VDError copyWithForeignElements(VDConnectionID, const char*, VDSize* size, VDPoint* hotSpot,
                                uint64_t* frameCount, double* frameDuration, VDArrayRef* images) {
    // The OwnedRef wrappers release this function's own references when it returns. Only the outer
    // array is handed out through images, and the fixture's TearDown count shows whether the
    // runtime's release of it balances the books.
    const cgs::OwnedRef<VDImageRef> image(cgs::createImage(testImage(7)));
    const cgs::OwnedRef<VDArrayRef> inner(VDArrayCreate(nullptr, 0));
    // The same empty array fills slots 0 and 2, around the one image in slot 1.
    const VDTypeRef elements[] = {inner.get(), image.get(), inner.get()};
    *images = VDArrayCreate(elements, 3);
    *size = {30, 31};
    *hotSpot = {2, 3};
    *frameCount = 3;
    *frameDuration = 0.5;
    // Zero is the success code, so the runtime goes on to read the array and the out-values.
    return 0;
}

TEST_F(CGSPrimitivesTest, ElementsThatAreNotImagesAreDroppedAndTheArrayIsReleased) {
    // The runtime is built first and then its resolved pointer is overwritten, so this stub
    // replaces the simulated server's copy for this one runtime.
    runtime().copyRegisteredCursorImagesFn = &copyWithForeignElements;
    const auto snapshot = runtime().snapshotCursor(connection(), kArrow);

    ASSERT_TRUE(snapshot);
    // Only the image survives the filtering. Size, hot spot, frame count and duration are passed
    // through as the stub set them, so frames stays 3 with a single image.
    ASSERT_EQ(snapshot->images.size(), 1u);
    EXPECT_TRUE(snapshot->images[0].samePixels(testImage(7)));
    EXPECT_EQ(snapshot->size, (Size{30, 31}));
    EXPECT_EQ(snapshot->hotSpot, (Point{2, 3}));
    EXPECT_EQ(snapshot->frameCount, 3u);
    EXPECT_EQ(snapshot->frameDuration, 0.5);
    EXPECT_TRUE(
        logged(Level::Debug, "snapshotCursor ok for " + kArrow + ": size=30.0x31.0 frames=3 images=1"));
}

TEST_F(CGSPrimitivesTest, WithoutCopyFunctionsCaptureReportsTheMissingRegisteredCopyOnly) {
    // With both copy functions missing, snapshotCursor logs one Error and the summary Warn.
    // snapshotCoreCursor logs nothing, since the exact list holds only those two lines.
    server.omit({"CoreCursorCopyImages", "CGSCopyRegisteredCursorImages"});
    runtime();
    log.clear();
    EXPECT_FALSE(runtime().snapshotCursor(connection(), "com.apple.cursor.1"));
    EXPECT_FALSE(runtime().snapshotCoreCursor(connection(), 1));
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  {Level::Error, "snapshotCursor unavailable: copyRegisteredCursorImagesFn is nil"},
                  {Level::Warn,
                   "snapshotCursor failed for com.apple.cursor.1: no registered/core snapshot available"},
              }));
    EXPECT_TRUE(server.calls().empty());
}

// --- Registration ------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, TheFrameCountSentIsBoundedByTheImagesAndByTwentyFour) {
    struct Case {
        std::size_t images;
        std::uint64_t frameCount;
        std::uint64_t sent;
    };
    // Worked cases: 30 images with frameCount 0 send 24. Three images with frameCount 10 send 3.
    // Two with frameCount 1 send 1. Five with frameCount 0 send 5. Twenty-five with 25 send 24. A
    // frameCount of 0 takes the image count, a larger one is cut to the image count, and the
    // result never exceeds 24.
    for (const auto& c : {Case{30, 0, 24}, Case{3, 10, 3}, Case{2, 1, 1}, Case{5, 0, 5}, Case{25, 25, 24}}) {
        SCOPED_TRACE(std::to_string(c.images) + " images, frameCount " + std::to_string(c.frameCount));
        // Only calls are cleared between cases. Earlier log lines stay but do not disturb the
        // containment check.
        server.clearCalls();
        // The snapshot always carries one image; the images argument is what decides the counts
        // sent.
        const auto snapshot = testSnapshot(c.frameCount);
        EXPECT_TRUE(runtime().registerCursor(connection(), "test.cursor", snapshot, testImages(c.images),
                                             true, true));

        const auto multi = server.callsTo("CGSRegisterCursorWithImages");
        ASSERT_EQ(multi.size(), 1u);
        EXPECT_EQ(multi[0].frameCount, c.sent);
        // The image count is sent in full even when the frame count is capped, for example 30
        // images with frames=24.
        EXPECT_EQ(multi[0].imageCount, c.images);
        EXPECT_TRUE(logged(Level::Debug, "registerCursor ok for test.cursor: frames=" +
                                             std::to_string(c.sent) + " images=" + std::to_string(c.images) +
                                             " multiError=0 multiSeed=1 singleSuccess=true"));
    }
}

TEST_F(CGSPrimitivesTest, BothRegistrationsAreMadeWithTheSnapshotValuesAndTheSingleImageOneLast) {
    // The snapshot holds 5 images but only the 2 passed separately are sent, which shows
    // registration ignores the snapshot's own images.
    const auto snapshot = testSnapshot(2, 5);
    const auto images = testImages(2);
    // The last two arguments arrive as setGlobally true and instantly false on both calls.
    EXPECT_TRUE(runtime().registerCursor(connection(), "test.cursor", snapshot, images, true, false));

    EXPECT_EQ(server.entryPointSequence(),
              (std::vector<std::string>{"CGSRegisterCursorWithImages", "CGSRegisterCursorWithImage"}));
    // Copies are taken because calls() is indexed here and then iterated as values below.
    const Call multi = server.calls()[0];
    const Call single = server.calls()[1];
    for (const auto& call : {multi, single}) {
        EXPECT_EQ(call.connection, connection());
        EXPECT_EQ(call.cursorName, "test.cursor");
        EXPECT_TRUE(call.setGlobally);
        EXPECT_FALSE(call.instantly);
        EXPECT_EQ(call.size, snapshot.size);
        EXPECT_EQ(call.hotSpot, snapshot.hotSpot);
    }
    EXPECT_EQ(multi.frameDuration, 0.25);
    EXPECT_EQ(multi.imageCount, 2u);
    EXPECT_EQ(single.imageCount, 1u);
    // The registration the window server keeps is the single image, the first one given.
    ASSERT_EQ(server.registeredCursors.at("test.cursor").images.size(), 1u);
    EXPECT_TRUE(server.registeredCursors.at("test.cursor").images[0].samePixels(images[0]));
    EXPECT_TRUE(logged(Level::Debug, "registerCursorSingleImage ok for test.cursor seed=1"));
}

TEST_F(CGSPrimitivesTest, MultiFrameImagesReachTheWindowServerIntactAndCopyBackUnchanged) {
    // Without the single-image call, nothing overwrites the multi-frame registration, so the copy
    // back returns all three frames.
    server.omit({"CGSRegisterCursorWithImage"});
    const auto snapshot = testSnapshot(3, 3);
    ASSERT_TRUE(runtime().registerCursor(connection(), "test.cursor", snapshot, snapshot.images, true, true));

    const auto copied = runtime().snapshotCursor(connection(), "test.cursor");
    ASSERT_TRUE(copied);
    EXPECT_TRUE(samePixels(copied->images, snapshot.images));
    EXPECT_EQ(copied->size, snapshot.size);
    EXPECT_EQ(copied->hotSpot, snapshot.hotSpot);
    EXPECT_EQ(copied->frameCount, 3u);
    EXPECT_EQ(copied->frameDuration, 0.25);
}

TEST_F(CGSPrimitivesTest, OnlyTheSingleImageFunctionIsEnoughAndTheMultiErrorPrintsNil) {
    // With only the single-image function, registration still succeeds. The log prints
    // multiError=nil and multiSeed=0, and frames=2 comes from the image count because frameCount
    // is 0.
    server.omit({"CGSRegisterCursorWithImages"});
    EXPECT_TRUE(
        runtime().registerCursor(connection(), "test.cursor", testSnapshot(0), testImages(2), true, true));

    EXPECT_EQ(server.entryPointSequence(), std::vector<std::string>{"CGSRegisterCursorWithImage"});
    EXPECT_TRUE(logged(Level::Warn,
                       "registerCursor multi-frame path unavailable: registerCursorWithImagesFn is nil"));
    EXPECT_TRUE(logged(Level::Debug,
                       "registerCursor ok for test.cursor: frames=2 images=2 multiError=nil multiSeed=0 "
                       "singleSuccess=true"));
}

TEST_F(CGSPrimitivesTest, RegistrationOutcomesFollowTheTwoResults) {
    struct Case {
        std::int32_t multiError;
        std::int32_t singleError;
        bool ok;
        std::string line;
    };
    // Registration succeeds if either call succeeds. When the multi call fails, its seed is logged
    // as 0. Success logs at Debug; when both fail, the line starts with "failed" at Error level.
    const Case cases[] = {
        {0, 1001, true,
         "registerCursor ok for test.cursor: frames=1 images=1 multiError=0 multiSeed=1 singleSuccess=false"},
        {1000, 0, true,
         "registerCursor ok for test.cursor: frames=1 images=1 multiError=1000 multiSeed=0 "
         "singleSuccess=true"},
        {1000, 1001, false,
         "registerCursor failed for test.cursor: multiError=1000 frames=1 images=1 multiSeed=0 "
         "singleSuccess=false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        // failWith with 0 sets the entry point back to success, so each case sets both codes
        // explicitly.
        server.failWith("CGSRegisterCursorWithImages", c.multiError);
        server.failWith("CGSRegisterCursorWithImage", c.singleError);
        EXPECT_EQ(
            runtime().registerCursor(connection(), "test.cursor", testSnapshot(1), testImages(1), true, true),
            c.ok);
        EXPECT_TRUE(logged(c.ok ? Level::Debug : Level::Error, c.line));
    }
    // A failed single-image call also logs its own Debug line with the error and seed 0.
    EXPECT_TRUE(logged(Level::Debug, "registerCursorSingleImage failed for test.cursor: error=1001 seed=0"));
}

TEST_F(CGSPrimitivesTest, RegistrationWithoutImagesOrWithoutAnyFunctionFails) {
    // An empty image list is refused with a Warn before any server call.
    EXPECT_FALSE(runtime().registerCursor(connection(), "test.cursor", testSnapshot(1, 1), {}, true, true));
    EXPECT_TRUE(logged(Level::Warn, "registerCursor skipped for test.cursor: no images"));
    EXPECT_TRUE(server.calls().empty());

    server.omit({"CGSRegisterCursorWithImages", "CGSRegisterCursorWithImage"});
    // A fresh runtime is needed because the fixture's runtime already resolved both functions
    // before the omit.
    CGSRuntime without(server.resolver(), {});
    EXPECT_FALSE(
        without.registerCursor(connection(), "test.cursor", testSnapshot(1), testImages(1), true, true));
    EXPECT_TRUE(logged(Level::Error,
                       "registerCursor failed for test.cursor: multiError=nil frames=1 images=1 "
                       "multiSeed=0 singleSuccess=false"));
}

TEST_F(CGSPrimitivesTest, AnIdentifierThatCannotBePassedAsACStringIsNeverSent) {
    // The length constructor keeps the embedded NUL; a C string would end at "test". None of the
    // three calls may reach the server.
    const std::string broken("test\0cursor", 11);
    EXPECT_FALSE(runtime().registerCursor(connection(), broken, testSnapshot(1), testImages(1), true, true));
    EXPECT_FALSE(runtime().setRegisteredCursorNow(connection(), broken));
    EXPECT_FALSE(runtime().snapshotCursor(connection(), broken));
    EXPECT_TRUE(server.calls().empty());
    // The log shows the NUL escaped.
    EXPECT_TRUE(logged(Level::Error, "setRegisteredCursorNow failed for test\\u0000cursor: error=-1 seed=0"));
}

// --- Activation --------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, SetRegisteredCursorNowShowsTheCursorAndReportsItsSeed) {
    // On success the server shows the named cursor, and the log reports the server's current seed.
    EXPECT_TRUE(runtime().setRegisteredCursorNow(connection(), "com.apple.coregraphics.IBeam"));
    EXPECT_EQ(server.shown.name, "com.apple.coregraphics.IBeam");
    EXPECT_TRUE(logged(Level::Debug, "setRegisteredCursorNow ok for com.apple.coregraphics.IBeam seed=" +
                                         std::to_string(server.seed)));

    // An unknown name makes the server return 1004; the method returns false and logs at Error.
    EXPECT_FALSE(runtime().setRegisteredCursorNow(connection(), "com.example.unknown"));
    EXPECT_TRUE(
        logged(Level::Error, "setRegisteredCursorNow failed for com.example.unknown: error=1004 seed=0"));

    server.omit({"CGSSetRegisteredCursor"});
    // A fresh runtime again, so CGSSetRegisteredCursor is resolved as missing.
    CGSRuntime without(server.resolver(), {});
    EXPECT_FALSE(without.setRegisteredCursorNow(connection(), kArrow));
    EXPECT_TRUE(logged(Level::Error, "setRegisteredCursorNow unavailable: setRegisteredCursorFn is nil"));
}

TEST_F(CGSPrimitivesTest, NumberedSettersLogTheirOutcomeAndMapIt) {
    auto& r = runtime();
    // ID 6 succeeds and sets the shown kind; ID 38 fails with 1001 and returns false.
    EXPECT_TRUE(r.setSystemDefinedCursor(connection(), 6));
    EXPECT_EQ(server.shown.kind, sim::SimWindowServer::ShownKind::SystemDefined);
    EXPECT_FALSE(r.setSystemDefinedCursor(connection(), 38));
    EXPECT_EQ(r.setSystemDefinedCursorWithSeed(connection(), 6), server.seed);
    // The seed is captured before setCoreCursor changes it, since the expected log line needs this
    // earlier value.
    const auto seedAfterSystem = server.seed;
    // No error code comes back: a seed is returned even when nothing changed.
    EXPECT_EQ(r.setSystemDefinedCursorWithSeed(connection(), 38), 0);
    EXPECT_TRUE(r.setCoreCursor(connection(), 13));
    EXPECT_FALSE(r.setCoreCursor(connection(), 45));
    EXPECT_EQ(r.setCoreCursorWithSeed(connection(), 13), server.seed);
    // The core seed variant does report an error, so ID 45 gives nullopt instead of a zero seed.
    EXPECT_EQ(r.setCoreCursorWithSeed(connection(), 45), std::nullopt);

    const std::vector<test::LogCapture::Line> expected{
        {Level::Info, "setSystemDefinedCursor id=6 error=0"},
        {Level::Info, "setSystemDefinedCursor id=38 error=1001"},
        {Level::Info, "setSystemDefinedCursorWithSeed id=6 seed=" + std::to_string(seedAfterSystem)},
        {Level::Info, "setSystemDefinedCursorWithSeed id=38 seed=0"},
        {Level::Info, "setCoreCursor id=13 error=0"},
        {Level::Info, "setCoreCursor id=45 error=1001"},
        {Level::Info, "setCoreCursorWithSeed id=13 error=0 seed=" + std::to_string(server.seed)},
        {Level::Info, "setCoreCursorWithSeed id=45 error=1001 seed=0"},
    };
    // Every setter logs its outcome at Info, whether it succeeded or not.
    for (const auto& line : expected)
        EXPECT_TRUE(log.contains(line.first, line.second)) << line.second;
}

TEST_F(CGSPrimitivesTest, NumberedSettersWithoutTheirFunctionsReportUnavailable) {
    // With all four setters gone, the booleans are false, the seeds are nullopt, each logs a Warn,
    // and no call is made.
    server.omit({"CGSSetSystemDefinedCursor", "CGSSetSystemDefinedCursorWithSeed", "CoreCursorSet",
                 "CoreCursorSetAndReturnSeed"});
    auto& r = runtime();
    EXPECT_FALSE(r.setSystemDefinedCursor(connection(), 0));
    EXPECT_EQ(r.setSystemDefinedCursorWithSeed(connection(), 0), std::nullopt);
    EXPECT_FALSE(r.setCoreCursor(connection(), 0));
    EXPECT_EQ(r.setCoreCursorWithSeed(connection(), 0), std::nullopt);
    for (const char* line :
         {"setSystemDefinedCursor unavailable", "setSystemDefinedCursorWithSeed unavailable",
          "setCoreCursor unavailable", "setCoreCursorWithSeed unavailable"})
        EXPECT_TRUE(logged(Level::Warn, line)) << line;
    EXPECT_TRUE(server.calls().empty());
}

TEST_F(CGSPrimitivesTest, RefreshHidesThenShowsAndNeedsBoth) {
    // Show is made to fail so the test can prove hide still runs first and both codes appear in
    // one Debug line.
    server.failWith("CGSShowCursor", 1000);
    runtime().refreshCursorDisplay(connection());
    EXPECT_EQ(server.entryPointSequence(), (std::vector<std::string>{"CGSHideCursor", "CGSShowCursor"}));
    EXPECT_TRUE(logged(Level::Debug, "refreshCursorDisplay hideError=0 showError=1000"));

    server.clearCalls();
    server.omit({"CGSShowCursor"});
    // Without show, hide is not attempted either; both functions must be present before either is
    // called.
    CGSRuntime without(server.resolver(), {});
    without.refreshCursorDisplay(connection());
    EXPECT_TRUE(server.calls().empty());
    EXPECT_TRUE(logged(Level::Debug, "refreshCursorDisplay unavailable: hide/show symbols missing"));
}

// --- Scale -------------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, CursorScaleReadsTheScaleAndLogsOnlyFailures) {
    server.scale = 1.5f;
    // A successful read returns the server's value, and nothing is checked in the log for it.
    EXPECT_EQ(runtime().cursorScale(connection()), 1.5f);
    server.failWith("CGSGetCursorScale", 1000);
    EXPECT_EQ(runtime().cursorScale(connection()), std::nullopt);
    EXPECT_TRUE(logged(Level::Debug, "cursorScale get failed: error=1000"));

    server.omit({"CGSGetCursorScale"});
    CGSRuntime without(server.resolver(), {});
    log.clear();
    // When the getter is missing, the result is nullopt and not even a Debug line is written.
    EXPECT_EQ(without.cursorScale(connection()), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CGSPrimitivesTest, SetCursorScaleClampsToTheWindowServerRange) {
    struct Case {
        float requested;
        float sent;
        std::string line;
    };
    // Requests are clamped into 0.5 to 16 before sending: 20 becomes 16, 0.1 becomes 0.5, 1.3
    // passes through. The log prints both values to one decimal.
    const Case cases[] = {
        {20.0f, 16.0f, "setCursorScale requested=20.0 clamped=16.0 error=0"},
        {0.1f, 0.5f, "setCursorScale requested=0.1 clamped=0.5 error=0"},
        {1.3f, 1.3f, "setCursorScale requested=1.3 clamped=1.3 error=0"},
    };
    for (const auto& c : cases) {
        server.clearCalls();
        EXPECT_TRUE(runtime().setCursorScale(connection(), c.requested));
        ASSERT_EQ(server.callsTo("CGSSetCursorScale").size(), 1u);
        EXPECT_EQ(server.callsTo("CGSSetCursorScale")[0].scale, c.sent);
        EXPECT_TRUE(logged(Level::Debug, c.line)) << c.line;
    }
    server.omit({"CGSSetCursorScale"});
    // Without the setter the result is false and a Debug line is written; no Warn or Error.
    CGSRuntime without(server.resolver(), {});
    EXPECT_FALSE(without.setCursorScale(connection(), 1.0f));
    EXPECT_TRUE(logged(Level::Debug, "setCursorScale unavailable: set scale symbol missing"));
}

TEST_F(CGSPrimitivesTest, NudgeMovesTheScaleAwayAndStraightBack) {
    struct Case {
        float current;
        float temporary;
        std::string line;
    };
    // The temporary scale is 0.3 above the current one, or 0.3 below at the 16 maximum, so it
    // stays inside the clamp range. Then the current value is set again.
    const Case cases[] = {
        {16.0f, 15.7f, "nudgeCursorScale current=16.0 temp=15.7 setTempError=0 setBackError=0"},
        {0.5f, 0.8f, "nudgeCursorScale current=0.5 temp=0.8 setTempError=0 setBackError=0"},
        {1.0f, 1.3f, "nudgeCursorScale current=1.0 temp=1.3 setTempError=0 setBackError=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        server.clearCalls();
        server.scale = c.current;
        runtime().nudgeCursorScale(connection());
        std::vector<float> sent;
        for (const auto& call : server.callsTo("CGSSetCursorScale"))
            sent.push_back(call.scale);
        EXPECT_EQ(sent, (std::vector<float>{c.temporary, c.current}));
        // After the two sets the server is back at the starting scale.
        EXPECT_EQ(server.scale, c.current);
        EXPECT_TRUE(logged(Level::Debug, c.line));
    }
}

TEST_F(CGSPrimitivesTest, NudgeStopsWhenTheScaleCannotBeReadOrChanged) {
    // A failed read stops the nudge before any set, so the scale is never changed blind.
    server.failWith("CGSGetCursorScale", 1000);
    runtime().nudgeCursorScale(connection());
    EXPECT_TRUE(logged(Level::Debug, "nudgeCursorScale get failed: error=1000"));
    EXPECT_TRUE(server.callsTo("CGSSetCursorScale").empty());

    server.omit({"CGSGetCursorScale"});
    CGSRuntime without(server.resolver(), {});
    without.nudgeCursorScale(connection());
    EXPECT_TRUE(logged(Level::Debug, "nudgeCursorScale unavailable: get/set scale symbols missing"));
}

// --- Hard reset --------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, HardResetSetsCoreCursorsUpToFortyFourAndAtLeastZero) {
    struct Case {
        std::int64_t maxCursorID;
        std::int32_t effective;
    };
    // The highest core ID is clamped into 0 to 44, and IDs 0 through that value are each set once.
    // For 101 that is 45 calls and setSuccesses=45; for -3 it is one call, for ID 0.
    for (const auto& c : {Case{101, 44}, Case{44, 44}, Case{7, 7}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.maxCursorID);
        server.clearCalls();
        EXPECT_TRUE(runtime().hardResetSystemCursors(connection(), c.maxCursorID));
        std::vector<std::int32_t> expectedIDs;
        for (std::int32_t id = 0; id <= c.effective; ++id)
            expectedIDs.push_back(id);
        EXPECT_EQ(cursorIDsOf("CoreCursorSet"), expectedIDs);
        EXPECT_TRUE(logged(Level::Info, "hardResetSystemCursors completed. unregisterResult=0 setSuccesses=" +
                                            std::to_string(c.effective + 1) +
                                            " setFailures=0 effectiveMaxCoreID=" +
                                            std::to_string(c.effective) + " anchored=true ok=true"));
    }
}

TEST_F(CGSPrimitivesTest, HardResetDropsRegistrationsAndRunsItsStepsInOrder) {
    // A nonstandard scale and a custom registration under GlobalCurrent give the reset something
    // to undo and something to keep.
    server.scale = 2.0f;
    ASSERT_TRUE(
        runtime().registerCursor(connection(), kGlobalCurrent, testSnapshot(1), testImages(1), true, true));
    ASSERT_TRUE(runtime().setRegisteredCursorNow(connection(), kGlobalCurrent));
    server.clearCalls();
    log.clear();

    EXPECT_TRUE(runtime().hardResetSystemCursors(connection(), 2));

    // The order is: dock override on, unregister all, core sets 0 to 2, one anchor set, hide then
    // show, read the scale, nudge it with two sets, dock override off.
    EXPECT_EQ(
        server.entryPointSequence(),
        (std::vector<std::string>{"CGSSetDockCursorOverride", "CoreCursorUnregisterAll", "CoreCursorSet",
                                  "CoreCursorSet", "CoreCursorSet", "CGSSetRegisteredCursor", "CGSHideCursor",
                                  "CGSShowCursor", "CGSGetCursorScale", "CGSSetCursorScale",
                                  "CGSSetCursorScale", "CGSSetDockCursorOverride"}));
    const auto dock = server.callsTo("CGSSetDockCursorOverride");
    EXPECT_TRUE(dock[0].flag);
    EXPECT_FALSE(dock[1].flag);
    EXPECT_FALSE(server.dockCursorOverride);
    EXPECT_EQ(cursorNamesOf("CGSSetRegisteredCursor"), std::vector<std::string>{kGlobalCurrent});
    // The window server's own arrow is back.
    EXPECT_TRUE(server.registeredCursors.empty());
    EXPECT_TRUE(samePixels(server.shown.frames.images, server.coreCursors.at(0).images));
    EXPECT_EQ(server.scale, 2.0f);

    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    // The summary line is second to last, because the dock override is switched off after it.
    EXPECT_EQ(messages.front(), "setDockCursorOverride enabled=true");
    EXPECT_EQ(messages.back(), "setDockCursorOverride enabled=false");
    EXPECT_EQ(messages[messages.size() - 2],
              "hardResetSystemCursors completed. unregisterResult=0 setSuccesses=3 setFailures=0 "
              "effectiveMaxCoreID=2 anchored=true ok=true");
}

TEST_F(CGSPrimitivesTest, HardResetTriesTheAnchorsInTurnAndTheirOutcomeDoesNotDecide) {
    // Removing two built-in names makes the first two anchors fail, so the third, kArrow, is tried
    // and shown.
    server.builtInCursors.erase(kGlobalCurrent);
    server.builtInCursors.erase("com.apple.coregraphics.ConnectionCurrent");
    EXPECT_TRUE(runtime().hardResetSystemCursors(connection(), 0));
    EXPECT_EQ(cursorNamesOf("CGSSetRegisteredCursor"),
              (std::vector<std::string>{kGlobalCurrent, "com.apple.coregraphics.ConnectionCurrent", kArrow}));
    EXPECT_EQ(server.shown.name, kArrow);

    server.clearCalls();
    // When every anchor fails, all three are still tried. anchored=false is logged but ok stays
    // true.
    server.failWith("CGSSetRegisteredCursor", 1000);
    EXPECT_TRUE(runtime().hardResetSystemCursors(connection(), 0));
    EXPECT_EQ(server.callsTo("CGSSetRegisteredCursor").size(), 3u);
    EXPECT_TRUE(logged(Level::Info, "hardResetSystemCursors completed. unregisterResult=0 setSuccesses=1 "
                                    "setFailures=0 effectiveMaxCoreID=0 anchored=false ok=true"));
}

TEST_F(CGSPrimitivesTest, HardResetFailsWhenUnregisteringFailsOrNoCoreCursorCanBeSet) {
    // A failed unregister makes the result false even though both core sets succeed.
    server.failWith("CoreCursorUnregisterAll", 1000);
    EXPECT_FALSE(runtime().hardResetSystemCursors(connection(), 1));
    EXPECT_TRUE(logged(Level::Info, "hardResetSystemCursors completed. unregisterResult=1000 setSuccesses=2 "
                                    "setFailures=0 effectiveMaxCoreID=1 anchored=true ok=false"));

    server.failWith("CoreCursorUnregisterAll", 0);
    // The unregister is set back to success; here all 45 core sets fail, so ok is false with
    // setSuccesses=0.
    server.failWith("CoreCursorSet", 1001);
    EXPECT_FALSE(runtime().hardResetSystemCursors(connection(), 101));
    EXPECT_TRUE(logged(Level::Info, "hardResetSystemCursors completed. unregisterResult=0 setSuccesses=0 "
                                    "setFailures=45 effectiveMaxCoreID=44 anchored=true ok=false"));
}

TEST_F(CGSPrimitivesTest, HardResetNeedsBothCoreResetFunctionsButNotTheDockOverride) {
    // With no dock override function, the reset still succeeds and still logs the enable line at
    // Debug, but sends nothing.
    server.omit({"CGSSetDockCursorOverride"});
    EXPECT_TRUE(runtime().hardResetSystemCursors(connection(), 0));
    EXPECT_TRUE(server.callsTo("CGSSetDockCursorOverride").empty());
    EXPECT_TRUE(logged(Level::Debug, "setDockCursorOverride enabled=true"));

    server.clearCalls();
    log.clear();
    server.omit({"CoreCursorUnregisterAll"});
    CGSRuntime without(server.resolver(), {});
    // The second clear drops lines logged while the fresh runtime was being built, so only the
    // unavailable Warn remains.
    log.clear();
    EXPECT_FALSE(without.hardResetSystemCursors(connection(), 44));
    EXPECT_EQ(log.lines(),
              (std::vector<test::LogCapture::Line>{
                  {Level::Warn, "hardResetSystemCursors unavailable: core cursor reset symbols missing"}}));
    EXPECT_TRUE(server.calls().empty());
}

// --- Discovery -----------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, NameDiscoveryMatchesCaseInsensitivelyAndListsEachExactNameOnce) {
    // A repeated exact name is listed once; different capitalisation counts as a separate name; an
    // empty name is never listed.
    server.systemCursorNames[60] = kArrow;                         // the same name again
    server.systemCursorNames[61] = "com.apple.coregraphics.ARROW"; // another spelling is another name
    server.systemCursorNames[62] = "";                             // empty names are skipped

    // The token matches case-insensitively, so Arrow finds the ARROW spelling too.
    const auto names = runtime().discoverSystemCursorNames("Arrow", 128);
    EXPECT_EQ(names,
              (std::vector<std::string>{kArrow, "com.apple.coregraphics.ArrowCtx",
                                        "com.apple.coregraphics.ARROW", "com.apple.coregraphics.ArrowS"}));
    EXPECT_TRUE(logged(Level::Info, "discoverSystemCursorNames token=Arrow found=4"));
    // Ids from 0 to maxCursorID - 1 are asked, one call each.
    const auto asked = cursorIDsOf("CGSCursorNameForSystemCursor");
    ASSERT_EQ(asked.size(), 128u);
    EXPECT_EQ(asked.front(), 0);
    EXPECT_EQ(asked.back(), 127);

    // With 100, only IDs 0 to 99 are asked, which leaves three names.
    EXPECT_EQ(runtime().discoverSystemCursorNames("ARROW", 100).size(), 3u); // 100 is not scanned
    // An empty token matches nothing, and that is logged as found=0.
    EXPECT_TRUE(runtime().discoverSystemCursorNames("", 128).empty());
    EXPECT_TRUE(logged(Level::Info, "discoverSystemCursorNames token= found=0"));
}

TEST_F(CGSPrimitivesTest, EntryDiscoveryKeepsDuplicatesInIdOrder) {
    // The whole name map is replaced. The empty name at ID 3 is skipped, and ID 600 lies beyond
    // the 512 IDs scanned.
    server.systemCursorNames = {{0, kArrow}, {3, ""}, {5, kArrow}, {9, "com.apple.cursor.9"}, {600, "late"}};
    const auto entries = runtime().discoverSystemCursorEntries(512);
    // Entries keep duplicate names at separate IDs, here 0 and 5, in ascending ID order.
    EXPECT_EQ(entries, (std::vector<CGSRuntime::SystemCursorEntry>{
                           {0, kArrow}, {5, kArrow}, {9, "com.apple.cursor.9"}}));
    EXPECT_TRUE(logged(Level::Info, "discoverSystemCursorEntries found=3 scanned=512"));
    // Over the same map, name discovery lists kArrow once.
    EXPECT_EQ(runtime().discoverSystemCursorNames("com.apple.", 512),
              (std::vector<std::string>{kArrow, "com.apple.cursor.9"}));

    server.clearCalls();
    log.clear();
    // A zero or negative count scans nothing, calls nothing and logs nothing.
    EXPECT_TRUE(runtime().discoverSystemCursorEntries(0).empty());
    EXPECT_TRUE(runtime().discoverSystemCursorEntries(-5).empty());
    EXPECT_TRUE(server.calls().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CGSPrimitivesTest, DiscoveryWithoutTheNameFunctionFindsNothing) {
    // Both discovery methods return empty and each logs its own Warn.
    server.omit({"CGSCursorNameForSystemCursor"});
    EXPECT_TRUE(runtime().discoverSystemCursorNames("arrow", 128).empty());
    EXPECT_TRUE(runtime().discoverSystemCursorEntries(512).empty());
    EXPECT_TRUE(
        logged(Level::Warn, "discoverSystemCursorNames unavailable: cursorNameForSystemCursorFn is nil"));
    EXPECT_TRUE(
        logged(Level::Warn, "discoverSystemCursorEntries unavailable: cursorNameForSystemCursorFn is nil"));
}

// --- Fingerprint ---------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, FnvMatchesItsReferenceValues) {
    // An empty input with a null pointer returns the starting value unchanged. The other two
    // inputs pin the byte-by-byte mixing against known results.
    EXPECT_EQ(CGSRuntime::fnv1a64(nullptr, 0), 0xcbf29ce484222325ull);
    const std::uint8_t a[] = {'a'};
    EXPECT_EQ(CGSRuntime::fnv1a64(a, 1), 0xaf63dc4c8601ec8cull);
    const std::uint8_t foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(CGSRuntime::fnv1a64(foobar, 6), 0x85944171f73967e8ull);
}

TEST_F(CGSPrimitivesTest, TheFingerprintHashesTheShownPixelsAndIsStable) {
    // Core cursor 0 is what the simulated server shows at start; 24 x 24 pixels x 4 bytes gives
    // the 2304 logged as size.
    const auto& arrowBytes = server.coreCursors.at(0).images[0].bytes();
    const std::string expected = hex(CGSRuntime::fnv1a64(arrowBytes.data(), arrowBytes.size()));

    const auto first = runtime().currentCursorFingerprint(connection());
    EXPECT_EQ(first, expected);
    // A second call over unchanged data gives the same hash.
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), first);
    EXPECT_TRUE(logged(Level::Debug, "currentCursorFingerprint ok size=2304 hash=" + expected +
                                         " px=24.0x24.0 hotSpot=(4.0,4.0) depth=32 components=4 bpc=8"));

    // Showing another core cursor changes the data and therefore the hash, which keeps the
    // 16-digit form.
    ASSERT_TRUE(runtime().setCoreCursor(connection(), 1));
    const auto iBeam = runtime().currentCursorFingerprint(connection());
    ASSERT_TRUE(iBeam);
    EXPECT_NE(*iBeam, *first);
    EXPECT_EQ(iBeam->size(), 16u);
}

TEST_F(CGSPrimitivesTest, TheFingerprintHashesOnlyTheBytesTheWindowServerReports) {
    const auto& bytes = server.coreCursors.at(0).images[0].bytes();
    const auto whole = runtime().currentCursorFingerprint(connection());

    // A larger buffer than needed is cut to the bytes written.
    server.reportedGlobalDataSize = static_cast<std::int32_t>(bytes.size()) + 100;
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), whole);

    // A smaller one holds, and hashes, only what fits.
    server.reportedGlobalDataSize = 100;
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), hex(CGSRuntime::fnv1a64(bytes.data(), 100)));
    EXPECT_TRUE(loggedStartingWith("currentCursorFingerprint ok size=100 hash="));
}

TEST_F(CGSPrimitivesTest, TheFingerprintIsAbsentWhenTheDataCannotBeRead) {
    // A size of 0 with no error code is still treated as failure.
    server.reportedGlobalDataSize = 0;
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), std::nullopt);
    EXPECT_TRUE(logged(Level::Debug, "currentCursorFingerprint size failed: error=0 byteCount=0"));

    // reset() lets the simulated server report the real size again, so the next step fails only on
    // the size call's code.
    server.reportedGlobalDataSize.reset();
    server.failWith("CGSGetGlobalCursorDataSize", 1000);
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), std::nullopt);
    EXPECT_TRUE(logged(Level::Debug, "currentCursorFingerprint size failed: error=1000 byteCount=0"));

    server.failWith("CGSGetGlobalCursorDataSize", 0);
    // Here the size is read as 2304, and only the data call fails.
    server.failWith("CGSGetGlobalCursorData", 1001);
    EXPECT_EQ(runtime().currentCursorFingerprint(connection()), std::nullopt);
    EXPECT_TRUE(logged(Level::Debug, "currentCursorFingerprint data failed: error=1001 dataSize=2304"));

    server.omit({"CGSGetGlobalCursorDataSize"});
    CGSRuntime without(server.resolver(), {});
    EXPECT_EQ(without.currentCursorFingerprint(connection()), std::nullopt);
    EXPECT_TRUE(
        logged(Level::Debug, "currentCursorFingerprint unavailable: global cursor data symbols missing"));
}

// --- Synthetic events ------------------------------------------------------------------------------

TEST_F(CGSPrimitivesTest, SyntheticMovesArePostedWhereThePointerIsInTopLeftCoordinates) {
    auto& events = platform.inputEvents();
    // The pointer is in bottom-left coordinates and gets flipped against the first screen's
    // height: 900 - 250.5 = 649.5. The second screen plays no part.
    events.mouse = {100, 250.5};
    events.screens = {Rect{0, 0, 1440, 900}, Rect{1440, 0, 800, 600}};
    runtime().postSyntheticMouseMovedEvents(2);
    EXPECT_EQ(events.postedMoves, (std::vector<Point>{{100, 649.5}, {100, 649.5}}));
    EXPECT_TRUE(logged(Level::Debug, "postSyntheticMouseMovedEvents posted count=2 appKit=(100.0,250.5) "
                                     "cg=(100.0,649.5)"));

    // Without screens the pointer's own y is the height.
    events.postedMoves.clear();
    // With no screens the pointer's own y is used as the height, so y becomes 250.5 - 250.5 = 0.
    events.screens.clear();
    runtime().postSyntheticMouseMovedEvents(1);
    EXPECT_EQ(events.postedMoves, (std::vector<Point>{{100, 0}}));

    events.postedMoves.clear();
    // A count of 0 posts nothing.
    runtime().postSyntheticMouseMovedEvents(0);
    EXPECT_TRUE(events.postedMoves.empty());
}

TEST_F(CGSPrimitivesTest, AnEventThatCannotBeMadeStopsThePostingWithoutASummary) {
    // The first event that cannot be made logs one Warn and stops, so no "posted" summary line
    // appears.
    platform.inputEvents().postSucceeds = false;
    log.clear();
    runtime().postSyntheticMouseMovedEvents(3);
    const auto lines = log.lines();
    int warnings = 0;
    for (const auto& line : lines) {
        warnings +=
            line == test::LogCapture::Line{Level::Warn, "postSyntheticMouseMovedEvents failed: unable to "
                                                        "create CGEvent"};
        EXPECT_EQ(line.second.rfind("postSyntheticMouseMovedEvents posted", 0), std::string::npos);
    }
    EXPECT_EQ(warnings, 1);
}

// --- Identifier helpers -----------------------------------------------------------------------------

TEST(CGSRuntimeHelpers, NumbersAreReadAsSignedThirtyTwoBitDecimals) {
    // Only plain decimal digits with an optional leading sign are accepted, inside the int32
    // range: INT32_MIN passes, one past either end fails, and leading space, a trailing letter, a
    // lone sign or empty text all fail.
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"14", 14},          {"+14", 14},
        {"-3", -3},          {"2147483647", 2147483647},
        {"2147483648", {}},  {"-2147483648", INT32_MIN},
        {"-2147483649", {}}, {"", {}},
        {"+", {}},           {"1a", {}},
        {" 1", {}},          {"99999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CGSRuntime::parseInt32(text), expected) << text;
}

TEST(CGSRuntimeHelpers, NumberedIdentifiersTakeTheLastNonEmptyPiece) {
    // Only the com.apple.cursor. family is numbered. Empty pieces are skipped, and the last
    // non-empty piece is parsed, so "1.5" gives 5 and a trailing dot alone gives nothing.
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"com.apple.cursor.13", 13}, {"com.apple.cursor..13..", 13}, {"com.apple.cursor.-2", -2},
        {"com.apple.cursor.x", {}},  {"com.apple.cursor.", {}},      {"com.apple.coregraphics.13", {}},
        {"com.apple.cursor.1.5", 5},
    };
    for (const auto& [identifier, expected] : cases)
        EXPECT_EQ(CGSRuntime::numberedCursorID(identifier), expected) << identifier;
}

} // namespace
} // namespace vd
