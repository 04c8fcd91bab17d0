// Applying a marker to the system cursors, checked on the calls the simulated window server
// received, on what it shows afterwards and on the log; delayed passes in virtual time.

#include "tests/engine/system_cursor_controller_fixture.h"

#include <filesystem>

namespace vd {
namespace {

using Level = AppLog::Level;
using ShownKind = sim::SimWindowServer::ShownKind;
using test::kGlobalCurrent;

// Adds a cape-file counter to the shared controller fixture, which supplies controller(), server,
// log, temp and the call and log helpers.
class SystemCursorApplyTest : public test::ControllerTest {
  protected:
    // Counts only files with the .cape extension directly inside temp/capes. With the error_code
    // overload a missing directory yields an empty range, so the count is 0 instead of an
    // exception.
    std::size_t capeFileCount() const {
        std::size_t count = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "capes", ignored))
            if (entry.path().extension() == ".cape")
                ++count;
        return count;
    }
};

TEST_F(SystemCursorApplyTest, FullApplyDecoratesEveryTargetAndShowsTheDecoratedArrow) {
    auto& c = controller();
    // Runs any pending work and then drops the recorded calls, so the counts below see only what
    // this apply sends.
    settle();
    server.clearCalls();

    ASSERT_TRUE(applyLetter("en"));

    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 1u) << "a first apply starts from a hard reset";
    // Empty argument: the full target list, which is checked here identifier by identifier against
    // the server's registrations.
    const auto targets = c.targetIdentifiersForApply({});
    for (const auto& identifier : targets) {
        ASSERT_EQ(server.registeredCursors.count(identifier), 1u) << identifier;
        const auto& registered = server.registeredCursors.at(identifier);
        EXPECT_TRUE(registered.size.height > 24) << identifier << " is not decorated";
        const auto baseline = c.baselineSnapshots().find(identifier);
        // The hot spot can only be compared for identifiers that have a captured baseline;
        // template-only aliases have nothing to compare against.
        if (baseline != c.baselineSnapshots().end()) {
            EXPECT_EQ(registered.hotSpot, baseline->second.hotSpot) << identifier;
        }
    }
    // Animated cursors must be neither targets nor registered, so they keep their own frames.
    for (const auto* animated : {"com.apple.cursor.4", "com.apple.cursor.14", "com.apple.cursor.15",
                                 "com.apple.cursor.16", "com.apple.coregraphics.Wait"}) {
        EXPECT_EQ(std::find(targets.begin(), targets.end(), animated), targets.end()) << animated;
        EXPECT_EQ(server.registeredCursors.count(animated), 0u) << animated;
    }

    // The decorated arrow is on screen, at the decorated scale.
    EXPECT_EQ(server.shown.kind, ShownKind::Registered);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_EQ(server.shown.frames.size, (Size{24, 35}));
    // The shown images must differ from the undecorated core arrow, not just be registered under
    // the right name.
    EXPECT_FALSE(samePixels(server.shown.frames.images, server.coreCursors[0].images));
    // The default scale of 1.0 raised by eight percent, as the scale test below spells out.
    EXPECT_FLOAT_EQ(server.scale, 1.08f);
    // Every image registration on this apply asks to be global and immediate.
    for (const auto& call : server.callsTo("CGSRegisterCursorWithImages")) {
        EXPECT_TRUE(call.setGlobally);
        EXPECT_TRUE(call.instantly);
    }

    // The set was saved and the style remembered.
    EXPECT_EQ(c.lastAppliedStyleCode(), "letterBadge");
    // The cape is stored under the language and the style code; it must hold one entry per target.
    const auto cape = capeStore().loadCape("en", "letterBadge");
    ASSERT_TRUE(cape.has_value());
    EXPECT_EQ(cape->size(), targets.size());

    EXPECT_TRUE(logged(Level::Info, "Applying marker to cursor aliases"));
    // A first apply has nothing cached, so every target is generated and the cape counts are zero.
    EXPECT_TRUE(logged(Level::Info, "apply source stats: useCape=true capeApplied=0 generatedApplied=" +
                                        std::to_string(targets.size()) + " capeAvailable=0"));
    // Exactly one completion line is expected, and the fingerprint taken before and after the
    // apply must have changed.
    const auto completed = messagesStartingWith("apply completed. appliedAny=true cursorSeedBefore=");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_NE(completed[0].find(" hashChanged=true"), std::string::npos) << completed[0];
}

TEST_F(SystemCursorApplyTest, WeakArrowAliasesTakeTheCanonicalArrowPayload) {
    controller();
    server.clearCalls();
    log.clear();
    ASSERT_TRUE(applyLetter("en"));
    // Captured arrows have one image each (weak); the drawn template of the alias without a
    // snapshot has four and wins.
    EXPECT_TRUE(logged(Level::Warn, "Rejected weak arrow payload identifier=" + kGlobalCurrent +
                                        " source=snapshot-template-safe size=24.0x35.0 images=1"));
    // The arrow alias that has no snapshot (cursor.100) is drawn from its template with four
    // images, and it becomes the canonical payload for the weak aliases.
    EXPECT_TRUE(logged(Level::Info, "Canonical arrow payload selected identifier=com.apple.cursor.100 "
                                    "source=template size=24.0x35.0 images=4"));
    EXPECT_TRUE(logged(Level::Warn,
                       "Arrow alias com.apple.coregraphics.Arrow has weak direct payload "
                       "source=snapshot-template-safe size=24.0x35.0 images=1; using canonical fallback"));
    EXPECT_TRUE(logged(Level::Info, "arrow alias registration identifier=com.apple.coregraphics.Arrow "
                                    "payloadFrom=com.apple.cursor.100 source=template+canonical-fallback "
                                    "size=24.0x35.0 hotspot=(4.0,4.0) images=4"));
    // Every registration of the final arrow carries the canonical payload's four images, not the
    // captured single image.
    for (const auto& call : server.callsTo("CGSRegisterCursorWithImages"))
        if (call.cursorName == kGlobalCurrent) {
            EXPECT_EQ(call.imageCount, 4u);
        }
    // A strong candidate existed, so the weaker fallback path never ran.
    EXPECT_FALSE(loggedStartingWith("Using fallback arrow payload"));
}

TEST_F(SystemCursorApplyTest, WithoutAStrongCandidateTheFirstResolvedArrowIsUsed) {
    // Giving cursor.100 a built-in one-image cursor removes its template route, leaving no
    // candidate with more than one image.
    server.builtInCursors["com.apple.cursor.100"] = server.coreCursors[0]; // no template route left
    controller();
    log.clear();
    ASSERT_TRUE(applyLetter("en"));
    // All four arrow candidates are rejected as weak, in this order.
    for (const auto* candidate : {"com.apple.coregraphics.GlobalCurrent", "com.apple.cursor.0",
                                  "com.apple.cursor.100", "com.apple.coregraphics.ArrowCtx"})
        EXPECT_TRUE(logged(Level::Warn, std::string("Rejected weak arrow payload identifier=") + candidate +
                                            " source=snapshot-template-safe size=24.0x35.0 images=1"))
            << candidate;
    // When no candidate is strong, the first one resolved, GlobalCurrent, is used anyway and feeds
    // the alias registration.
    EXPECT_TRUE(logged(Level::Warn, "Using fallback arrow payload identifier=" + kGlobalCurrent +
                                        " source=snapshot-template-safe size=24.0x35.0 images=1"));
    EXPECT_TRUE(loggedStartingWith("arrow alias registration identifier=com.apple.cursor.100 payloadFrom=" +
                                   kGlobalCurrent + " source=snapshot-template-safe+canonical-fallback "));
}

TEST_F(SystemCursorApplyTest, DelayedPassesRunAtTheirTimesAndReactivateTheFinalArrow) {
    // The environment flag turns on system-defined activation, which the first delayed pass
    // repeats.
    setEnvironment("BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION", "1");
    controller();
    auto& scheduler = platform.scheduler();
    ASSERT_EQ(scheduler.pendingCount(), 0u);
    server.clearCalls();
    ASSERT_TRUE(applyLetter("en"));
    // Virtual time at the end of the apply; the expected delays are measured from here.
    const double appliedAt = scheduler.now();

    // Offsets from the apply time, not gaps between passes: passes fall at 50, 160 and 320 ms
    // after it.
    std::vector<double> expectedDelays = {0.05, 0.16, 0.32};
    for (std::size_t pass = 0; pass < expectedDelays.size(); ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_DOUBLE_EQ(scheduler.nextDueTime() - appliedAt, expectedDelays[pass]);
        server.clearCalls();
        // Advances exactly to the next due time, so exactly one pass runs per iteration.
        scheduler.advance(scheduler.nextDueTime() - scheduler.now());
        EXPECT_EQ(cursorNamesOf("CGSSetRegisteredCursor"), std::vector<std::string>{kGlobalCurrent});
        // Only the first pass repeats the system-defined activation.
        EXPECT_EQ(callCount("CGSSetSystemDefinedCursor"), pass == 0 ? 1u : 0u);
        EXPECT_EQ(callCount("CGSGetCursorScale") > 0, true);
        // Passes only reactivate and read the scale; the registration happened during the apply
        // itself.
        EXPECT_EQ(callCount("CGSRegisterCursorWithImages"), 0u) << "passes register nothing";
    }
    // After the third pass nothing is pending, the final arrow is still shown and the scale is
    // unchanged.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_FLOAT_EQ(server.scale, 1.08f);
}

TEST_F(SystemCursorApplyTest, DelayedPassesDoNothingOnceTheControllerIsGone) {
    controller();
    ASSERT_TRUE(applyLetter("en"));
    // The passes scheduled by the apply are still pending when the controller goes away; settle
    // then lets their due times arrive.
    destroyController();
    server.clearCalls();
    settle();
    EXPECT_TRUE(server.calls().empty());
}

TEST_F(SystemCursorApplyTest, LanguageOnlyChangeIsALightRefresh) {
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    settle();
    const auto englishArrow = server.shown.frames.images;
    server.clearCalls();
    log.clear();

    // Russian in another colour (the simulated text is drawn as one box per letter).
    auto russian = letterMarker("Ru");
    russian.fillColor = Color::rgb(0.0, 0.4, 1.0);
    ASSERT_TRUE(c.apply(russian, std::string("ru"), std::string("letterBadge")));

    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 0u) << "no hard reset";
    EXPECT_EQ(callCount("CGSHideCursor"), 0u) << "no display refresh";
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u) << "no delayed passes";
    EXPECT_TRUE(logged(Level::Info, "registerAndActivate lightweight refresh (language-only switch)"));
    // The light path does not touch the cursor scale again.
    EXPECT_FALSE(loggedStartingWith("Decorated cursor scale"));
    EXPECT_FLOAT_EQ(server.scale, 1.08f);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_FALSE(samePixels(server.shown.frames.images, englishArrow))
        << "the new language's marker is shown";
    EXPECT_EQ(c.lastAppliedStyleCode(), "letterBadge");
    // One cape per language under the same style: en and ru.
    EXPECT_EQ(capeFileCount(), 2u);

    // A style change is a full refresh again.
    server.clearCalls();
    // Changing only the style code brings back the hard reset and all three delayed passes.
    ASSERT_TRUE(c.apply(letterMarker("Ru"), std::string("ru"), std::string("highContrast")));
    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 1u);
    EXPECT_EQ(platform.scheduler().pendingCount(), 3u);
}

// Counts the canvases drawn on; the simulated drawing does the work.
class CountingGraphics final : public Graphics {
  public:
    // Forwards every call to the wrapped graphics; only createCanvas is counted, and that count is
    // used to measure how much was drawn.
    explicit CountingGraphics(std::unique_ptr<Graphics> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<Canvas> createCanvas(int pixelsWide, int pixelsHigh, Size points) override {
        ++canvases;
        return inner_->createCanvas(pixelsWide, pixelsHigh, points);
    }
    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        return inner_->encodePng(image);
    }
    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        return inner_->decodePng(bytes);
    }
    ReferenceCursorInfo referenceCursor(ReferenceCursor cursor) const override {
        return inner_->referenceCursor(cursor);
    }
    int canvases = 0;

  private:
    std::unique_ptr<Graphics> inner_;
};

TEST_F(SystemCursorApplyTest, ASetDrawnAheadIsShownWithoutDrawingAndAsDrawnByTheApply) {
    auto counting = std::make_unique<CountingGraphics>(sim::makeSimGraphics());
    // The reference is taken before ownership moves to the platform; it stays valid for as long as
    // the platform keeps the object.
    const auto& graphics = *counting;
    platform.replaceGraphics(std::move(counting));
    auto russian = letterMarker("Ru");
    russian.fillColor = Color::rgb(0.0, 0.4, 1.0);

    ASSERT_TRUE(applyLetter("en"));
    settle();
    const auto englishArrow = server.shown.frames.images;
    const int beforeDrawingAhead = graphics.canvases;
    // Draws the Russian set ahead of time, and then the no-marker case, without registering
    // anything with the server.
    controller().prepare(russian);
    controller().prepare(std::nullopt);
    EXPECT_GT(graphics.canvases, beforeDrawingAhead);
    EXPECT_TRUE(samePixels(server.shown.frames.images, englishArrow)) << "nothing registered";

    const int drawnAhead = graphics.canvases;
    ASSERT_TRUE(controller().apply(russian, std::string("ru"), std::string("letterBadge")));
    // The apply creates no new canvas, so it used the set drawn ahead rather than drawing again.
    EXPECT_EQ(graphics.canvases, drawnAhead);
    const auto russianArrow = server.shown.frames.images;
    EXPECT_FALSE(samePixels(russianArrow, englishArrow));

    // What was drawn ahead is what drawing it now gives.
    destroyController();
    ASSERT_TRUE(controller().apply(russian, std::string("ru"), std::string("letterBadge")));
    EXPECT_TRUE(samePixels(server.shown.frames.images, russianArrow));
}

TEST_F(SystemCursorApplyTest, CapeThatChangesNothingOnScreenIsRetriedWithLiveImages) {
    // Without the fingerprint no change can be seen, so a cached set is always retried.
    server.omit({"CGSGetGlobalCursorData"});
    auto& c = controller();
    const auto marker = letterMarker("En");
    // The first apply with style "system" generates every target and saves the cape that the
    // second apply loads.
    ASSERT_TRUE(c.apply(marker, std::string("en"), std::string("system")));
    settle();
    const std::size_t targets = c.targetIdentifiersForApply({}).size();
    server.clearCalls();
    log.clear();

    ASSERT_TRUE(c.apply(marker, std::string("en"), std::string("system")));

    const std::string count = std::to_string(targets);
    EXPECT_TRUE(logged(Level::Info, "apply using cape payloads: language=en style=system cursors=" + count));
    EXPECT_TRUE(logged(Level::Info, "apply source stats: useCape=true capeApplied=" + count +
                                        " generatedApplied=0 capeAvailable=" + count));
    EXPECT_TRUE(logged(
        Level::Warn,
        "Cape payload apply did not change global cursor hash; retrying with live-generated payloads"));
    EXPECT_TRUE(logged(Level::Info, "apply source stats: useCape=false capeApplied=0 generatedApplied=" +
                                        count + " capeAvailable=0"));
    // The live retry cannot see a change either, yet it counts as applied.
    EXPECT_TRUE(logged(Level::Info, "Fallback generated apply result appliedAny=true hashChanged=false"));
    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 0u) << "same style: light refresh, also for the retry";
    const auto registrations = cursorNamesOf("CGSRegisterCursorWithImages");
    // GlobalCurrent is registered twice: once from the cape and once by the live retry.
    EXPECT_EQ(std::count(registrations.begin(), registrations.end(), kGlobalCurrent), 2);
    EXPECT_EQ(server.shown.name, kGlobalCurrent);
    EXPECT_EQ(server.shown.frames.size, (Size{24, 35}));
}

TEST_F(SystemCursorApplyTest, CapeIsRegisteredOnlyForTheSystemStyleInAnyLetterCase) {
    struct Case {
        std::optional<std::string> style;
        bool usesCape;
    };
    // "System" uses the cape despite its capital letter; letterBadge loads a cape but does not use
    // it; an absent style loads none.
    const std::vector<Case> cases = {{"System", true}, {"letterBadge", false}, {std::nullopt, false}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.style.value_or("(absent)"));
        auto& c = controller();
        // An absent style saves its cape under "none", which the apply never looks up, because no
        // style is passed.
        const std::string style = testCase.style.value_or("none");
        // A cached set whose only entry is an identifier nobody else knows.
        CursorCapeStore::Cursors cached;
        const auto arrow = c.baselineSnapshots().at(kGlobalCurrent);
        // The cape-only entry reuses the arrow's snapshot and images.
        cached["com.example.cape-only"] = {arrow, arrow.images};
        ASSERT_TRUE(capeStore().saveCape("en", style, cached).has_value());
        server.clearCalls();
        log.clear();

        ASSERT_TRUE(c.apply(letterMarker("En"), std::string("en"), testCase.style));

        // A cape is loaded whenever a style is given, but it is used only for the system style
        // (case 1).
        const bool capeLoaded = testCase.style.has_value();
        EXPECT_EQ(loggedStartingWith("apply using cape payloads:"), capeLoaded);
        const auto names = cursorNamesOf("CGSRegisterCursorWithImages");
        // A cape identifier is a target only when the cape is used; a template-forced apply
        // skips it since it has neither a snapshot nor a template.
        EXPECT_EQ(std::count(names.begin(), names.end(), "com.example.cape-only"), testCase.usesCape ? 1 : 0);
        if (capeLoaded && !testCase.usesCape) {
            EXPECT_TRUE(logged(Level::Debug,
                               "apply skipped for com.example.cape-only: no snapshot and no template "
                               "fallback"));
        }
        // Each case ends by tearing down the controller and draining its passes, so the next case
        // starts with a new controller.
        destroyController();
        settle();
    }
}

TEST_F(SystemCursorApplyTest, AbsentMarkerRestoresWithoutTouchingTheCapeStore) {
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    settle();
    ASSERT_EQ(capeFileCount(), 1u);
    log.clear();

    // A missing marker means restore; the language given does not matter.
    const bool result = c.apply(std::nullopt, std::string("de"), std::string("letterBadge"));

    EXPECT_TRUE(result);
    EXPECT_TRUE(logged(Level::Info, "apply(marker:nil) -> restoreOriginal"));
    EXPECT_TRUE(loggedStartingWith("restoreOriginal completed. resetOK=true"));
    EXPECT_FALSE(loggedStartingWith("CursorCapeStore"));
    EXPECT_EQ(capeFileCount(), 1u);
    // After a restore no style is remembered, so the next apply with a marker is treated as a
    // fresh style.
    EXPECT_FALSE(c.lastAppliedStyleCode().has_value());
}

TEST_F(SystemCursorApplyTest, DecoratedScaleIsEightPercentAboveTheUsersScaleAndNeverCompounds) {
    struct Case {
        float userScale;
        float decorated;
    };
    // 1.0 becomes 1.08 and 2.0 becomes 2.16, but 0.5 becomes 1.0 rather than 0.54, so small scales
    // do not simply follow times 1.08.
    for (const auto& [userScale, decorated] : std::vector<Case>{{0.5f, 1.0f}, {1.0f, 1.08f}, {2.0f, 2.16f}}) {
        SCOPED_TRACE(userScale);
        server.scale = userScale;
        auto& c = controller();
        // The scale read when the controller is created is the base that the target is computed
        // from.
        EXPECT_EQ(c.baselineCursorScale(), userScale);
        ASSERT_TRUE(applyLetter("en"));
        settle();
        EXPECT_FLOAT_EQ(server.scale, decorated);
        // A second full apply finds the scale in place and leaves it alone.
        server.clearCalls();
        log.clear();
        // A style change is a full apply, yet it finds the decorated scale already in place and
        // leaves it alone.
        ASSERT_TRUE(c.apply(letterMarker("En"), std::string("en"), std::string("dotBadge")));
        settle();
        EXPECT_FLOAT_EQ(server.scale, decorated);
        EXPECT_FALSE(loggedStartingWith("Decorated cursor scale"));
        destroyController();
    }
}

TEST_F(SystemCursorApplyTest, ScaleLogLinesNameBaseCurrentAndTarget) {
    server.scale = 2.0f;
    controller();
    log.clear();
    ASSERT_TRUE(applyLetter("en"));
    // Base and current both read 2.0; the target is 2.0 times 1.08.
    EXPECT_TRUE(
        logged(Level::Info, "Decorated cursor scale update base=2.0 current=2.0 target=2.16 applied=true"));
}

TEST_F(SystemCursorApplyTest, WithoutAScaleReadingTheDecoratedScaleStartsFromOne) {
    // Without a scale reading there is no baseline, so the target is computed from 1.0.
    server.omit({"CGSGetCursorScale"});
    auto& c = controller();
    EXPECT_FALSE(c.baselineCursorScale().has_value());
    ASSERT_TRUE(applyLetter("en"));
    EXPECT_TRUE(
        logged(Level::Info, "Decorated cursor scale applied (no current read): base=1.0 target=1.08"));
    EXPECT_FLOAT_EQ(server.scale, 1.08f);
}

TEST_F(SystemCursorApplyTest, CoreSweepPrefersTheFinalArrowIdButPassesKeepTheUnclampedId) {
    setEnvironment("BADGEPOINT_ENABLE_CORE_SWEEP_ACTIVATION", "1");
    setEnvironment("BADGEPOINT_ENABLE_LEGACY_ID_ACTIVATION", "1");
    // Maps system cursor number 100 to the final arrow, which makes 100 its preferred id.
    server.systemCursorNames[100] = kGlobalCurrent; // the final arrow's number is then 100
    auto& c = controller();
    ASSERT_EQ(c.systemCursorID(kGlobalCurrent), 100);
    server.clearCalls();

    ASSERT_TRUE(applyLetter("en"));

    EXPECT_TRUE(logged(Level::Info,
                       "core activation sweep completed. attempted=45 success=45 preferred=100 chosen=0"));
    EXPECT_TRUE(
        logged(Level::Warn,
               "Legacy system ID activation flag is set, but Arrow ID priming is already active by default"));
    auto ids = cursorIDsOf("CoreCursorSet");
    // At least the 45 sweep calls plus the choice that is set after them.
    ASSERT_GE(ids.size(), 46u);
    EXPECT_EQ(ids.back(), 0) << "the sweep's choice is set last";

    server.clearCalls();
    settle();
    // Each of the three delayed passes sets 100, the final arrow's own id, not the sweep's 0.
    EXPECT_EQ(cursorIDsOf("CoreCursorSet"), (std::vector<std::int32_t>{100, 100, 100}));
}

TEST_F(SystemCursorApplyTest, SystemDefinedActivationWalksTheForcedIdsThenTheFinalArrow) {
    setEnvironment("BADGEPOINT_ENABLE_SYSTEM_DEFINED_ACTIVATION", "1");
    auto& c = controller();
    server.clearCalls();
    ASSERT_TRUE(applyLetter("en"));
    // The forced ids in order, followed by id 0 for the final arrow.
    auto expected = c.forcedActivationCursorIDs();
    expected.push_back(0); // the final arrow, GlobalCurrent, by the default table
    EXPECT_EQ(cursorIDsOf("CGSSetSystemDefinedCursor"), expected);
    EXPECT_EQ(cursorIDsOf("CGSSetSystemDefinedCursorWithSeed"), expected);
}

TEST_F(SystemCursorApplyTest, RegistrationsThatAllFailLeaveNothingSavedAndTheStyleUnchanged) {
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    settle();
    const std::size_t capesBefore = capeFileCount();
    // Both the multi-image and the single-image registration call fail with code 1000, so nothing
    // can be registered.
    server.failWith("CGSRegisterCursorWithImages", 1000);
    server.failWith("CGSRegisterCursorWithImage", 1000);
    log.clear();

    // With nothing registered, apply returns false and neither the remembered style nor the cape
    // files change.
    EXPECT_FALSE(c.apply(letterMarker("De"), std::string("de"), std::string("dotBadge")));

    EXPECT_EQ(c.lastAppliedStyleCode(), "letterBadge");
    EXPECT_EQ(capeFileCount(), capesBefore);
    EXPECT_TRUE(loggedStartingWith("apply completed. appliedAny=false"));
    EXPECT_TRUE(loggedStartingWith("apply source stats: useCape=true capeApplied=0 generatedApplied=0"));
}

TEST_F(SystemCursorApplyTest, InvalidatingTheCapeCacheRemovesFilesAndForcesAFullRefresh) {
    auto& c = controller();
    ASSERT_TRUE(applyLetter("en"));
    ASSERT_TRUE(applyLetter("ru"));
    ASSERT_EQ(capeFileCount(), 2u);
    log.clear();

    // Deletes every cape file and forgets the style, so the next apply cannot take the light path.
    c.invalidateCapeCache();

    EXPECT_EQ(capeFileCount(), 0u);
    EXPECT_FALSE(c.lastAppliedStyleCode().has_value());
    EXPECT_TRUE(logged(Level::Info, "Cape cache invalidated; next apply will rebuild all payloads"));
    server.clearCalls();
    ASSERT_TRUE(applyLetter("ru"));
    // Re-applying the same ru letter is a full apply again, with one hard reset.
    EXPECT_EQ(callCount("CoreCursorUnregisterAll"), 1u);
}

} // namespace
} // namespace vd
