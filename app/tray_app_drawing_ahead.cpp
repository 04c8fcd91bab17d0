// Drawing ahead: the decorated cursors of the languages the user can switch to, drawn while
// nothing else happens, so that the first switch to each costs what a switch back costs.

#include "app/app_log.h"
#include "app/badgepoint_tray_app.h"
#include "engine/decoration_memo.h"

#include <algorithm>

namespace vd {

namespace {

// After the launch's own re-activation passes and stabilisation re-applies.
constexpr double kDrawingAheadDelay = 2.5;
// Between two languages: the main loop runs whatever came meanwhile first.
constexpr double kDrawingAheadStep = 0.05;
// The language shown keeps its place among the markers the engine keeps drawn.
constexpr std::size_t kLanguagesDrawnAhead = DecorationMemo::kRememberedMarkers - 1;

} // namespace

void BadgepointTrayApp::scheduleDrawingAhead() {
    cancelTimer(drawingAheadTimer_);
    drawingAheadTimer_ = platform_.scheduler().scheduleOnce(
        kDrawingAheadDelay, whileAlive([this] {
            drawingAheadTimer_.reset();
            std::vector<InputLanguage> languages;
            for (const auto& choice : keyboardLayouts_.enabledSelectableSources()) {
                InputLanguage language(choice.languageCode, choice.localizedName, choice.sourceID);
                const bool isShown = lastLanguageCode_ && *lastLanguageCode_ == language.code;
                const bool isListed =
                    std::any_of(languages.begin(), languages.end(),
                                [&](const InputLanguage& l) { return l.code == language.code; });
                if (!isShown && !isListed && languages.size() < kLanguagesDrawnAhead)
                    languages.push_back(std::move(language));
            }
            drawAhead(std::move(languages));
        }));
}

void BadgepointTrayApp::drawAhead(std::vector<InputLanguage> languages) {
    if (languages.empty() || !cursorController_)
        return;
    const InputLanguage language = languages.back();
    languages.pop_back();
    cursorController_->prepare(marker(preferences_.style(language), language));
    AppLog::debug("Drew the cursors of language=" + language.code + " ahead");
    if (languages.empty())
        return;
    drawingAheadTimer_ = platform_.scheduler().scheduleOnce(
        kDrawingAheadStep, whileAlive([this, rest = std::move(languages)] { drawAhead(rest); }));
}

} // namespace vd
