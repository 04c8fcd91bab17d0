/*
 * Turns a text script of timed layout switches and quits into steps and problem lines, then plays
 * those steps on a simulated desktop through the host scheduler. SimScript::load reads the file
 * under a size cap and hands the text to parse. parse keeps each well-formed line as a step and
 * records each other non-blank, non-comment line as a numbered problem. SimDesktopPlatform::play
 * reports those problems first, then schedules each step once. When a step's time comes, perform
 * reports it and then switches the simulated input source or asks the application to terminate.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/files.h"
#include "platform/sim/sim_platform.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace vd::sim {

namespace {

// Splits on space, tab, carriage return, vertical tab and form feed, and drops empty words, so
// runs of separators and leading or trailing blanks add nothing; newline is absent because getline
// in parse has already removed it. Example: " 1.5\tswitch  xkb:ru\r" gives "1.5", "switch",
// "xkb:ru".
std::vector<std::string> whitespaceSeparated(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is cleared before the next word
            // is built in it.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Plain decimal seconds ("0.5", "2"): no sign, no exponent overflow, finite, within bounds.
std::optional<double> parseSeconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed format takes digits with an optional point but no exponent, and stop != end rejects
    // anything left over: "0.5" gives 0.5, while "1e3" stops at "e" and is refused. A leading
    // minus is parsed, so the value < 0 test is what turns away negatives; values above
    // kMaxStepSeconds (86400) are refused too.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < 0 ||
        value > SimScript::kMaxStepSeconds)
        return std::nullopt;
    return value;
}

// The line number is 1-based, and only the first 80 characters of the line are quoted, followed by
// "..." when it is cut, so one very long line cannot flood the report.
std::string describeLine(std::size_t number, const std::string& reason, const std::string& line) {
    std::string text = line;
    if (text.size() > 80)
        text = text.substr(0, 80) + "...";
    return "Simulation script line " + std::to_string(number) + " skipped: " + reason + ": " + text;
}

// Two decimals with a point, whatever the process locale.
std::string formatSeconds(double seconds) {
    char text[32];
    // to_chars ignores the process locale, unlike printf. For a parsed time of at most 86400 the
    // text fits easily; 1.5 becomes "1.50".
    const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

} // namespace

SimScript SimScript::parse(const std::string& text) {
    SimScript script;
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    // number counts every line read, blank and comment lines included, so problems and step
    // prefixes name the line as it stands in the file.
    while (std::getline(lines, line)) {
        ++number;
        const auto words = whitespaceSeparated(line);
        // whitespaceSeparated never yields an empty word, so front() of the first word exists.
        // Only the first character marks a comment, so "1 # note" reaches the command check and is
        // reported as an unknown command.
        if (words.empty() || words.front().front() == '#')
            continue;
        const auto at = parseSeconds(words[0]);
        if (!at) {
            script.problems.push_back(describeLine(number, "bad time", line));
            continue;
        }
        if (words.size() < 2) {
            script.problems.push_back(describeLine(number, "missing command", line));
            continue;
        }
        const std::string& command = words[1];
        SimScriptStep step;
        step.at = *at;
        step.lineNumber = number;
        // Each command checks its exact word count, and a step is pushed only after every check
        // passes. For example, "2 switch xkb:us extra" becomes a problem, not a step.
        if (command == "switch" || command == "switch-quiet") {
            if (words.size() != 3) {
                script.problems.push_back(describeLine(number, "expected one layout identifier", line));
                continue;
            }
            step.action =
                command == "switch" ? SimScriptStep::Action::Switch : SimScriptStep::Action::SwitchQuietly;
            step.sourceID = words[2];
        } else if (command == "quit") {
            if (words.size() != 2) {
                script.problems.push_back(describeLine(number, "quit takes no argument", line));
                continue;
            }
            step.action = SimScriptStep::Action::Quit;
        } else {
            script.problems.push_back(describeLine(number, "unknown command", line));
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

SimScript SimScript::load(const std::filesystem::path& path) {
    const auto bytes = files::readAll(path, kMaxFileBytes);
    // When readAll yields nothing, the script holds no steps and one problem naming the path, so
    // play still reports it.
    if (!bytes) {
        SimScript script;
        script.problems.push_back("Simulation script not read (missing, unreadable or larger than " +
                                  std::to_string(kMaxFileBytes) + " bytes): " + path.string());
        return script;
    }
    return parse(std::string(bytes->begin(), bytes->end()));
}

void ConsoleSystemLog::write(SystemLogType type, const std::string& message) {
    // Debug and Info have their own tags; any other log type falls through to "[error] ".
    const char* tag = type == SystemLogType::Debug  ? "[debug] "
                      : type == SystemLogType::Info ? "[info] "
                                                    : "[error] ";
    std::string line = tag + message + "\n";
    // One write per line, so that lines from several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

const std::vector<SimDesktopPlatform::Layout>& SimDesktopPlatform::defaultLayouts() {
    // Built once on the first call. The constructor registers these layouts in this order.
    static const std::vector<Layout> layouts{
        {"xkb:us", "English (US)", "en"},
        {"xkb:ru", "Russian", "ru"},
        {"xkb:de", "German", "de"},
    };
    return layouts;
}

SimDesktopPlatform::SimDesktopPlatform(Scheduler& scheduler, Application& application, Process& process,
                                       SystemLog& systemLog, const std::filesystem::path& root)
    : scheduler_(scheduler), application_(application), process_(process), systemLog_(systemLog),
      graphics_(makeSimGraphics()), windowServer_(std::make_unique<SimWindowServer>()) {
    folders_.root = root;
    // Each layout is registered with its language as a one-element list.
    for (const auto& layout : defaultLayouts())
        inputSources_.addKeyboardLayout(layout.sourceID, layout.name, {layout.language});
}

void SimDesktopPlatform::play(const SimScript& script, Reporter report) {
    // Problems reach report synchronously and flagged as problems, before any step is scheduled.
    for (const auto& problem : script.problems)
        report(true, problem);
    for (const auto& step : script.steps)
        scheduler_.scheduleOnce(step.at, [this, step, report] { perform(step, report); });
}

void SimDesktopPlatform::perform(const SimScriptStep& step, const Reporter& report) {
    const std::string prefix = "Simulation script step line=" + std::to_string(step.lineNumber) +
                               " at=" + formatSeconds(step.at) + "s: ";
    switch (step.action) {
    case SimScriptStep::Action::Switch:
    case SimScriptStep::Action::SwitchQuietly: {
        const bool notify = step.action == SimScriptStep::Action::Switch;
        const std::string what = (notify ? "switch " : "switch-quiet ") + step.sourceID;
        report(false, prefix + what); // before the switch, which the observer answers at once
        // A failed switch adds a second line flagged as a problem, after the info line, so a
        // switch step yields one or two reports.
        if (!inputSources_.switchTo(step.sourceID, notify))
            report(true, prefix + what + " failed: no such layout");
        break;
    }
    case SimScriptStep::Action::Quit:
        report(false, prefix + "quit");
        // The quit line is reported before terminate is called, so it precedes anything the
        // termination sets off.
        application_.terminate();
        break;
    }
}

} // namespace vd::sim
