#include "app/app_log.h"

#include "platform/log_file.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/utf8.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vd {

namespace {

constexpr const char* kDefaultFilePath = "/tmp/VavedozaveDavi.log";
constexpr const char* kQueueLabel = "com.vavedozavedavi.log.write";

// The gate, packed into one value so that a closed level costs one atomic load.
enum GateBits : int { kUnknown = -1, kLogging = 1, kVerbose = 2 };

struct LogState {
    std::mutex mutex;
    std::atomic<int> gate{kUnknown};
    // Whether standard error was told that the file cannot be written (once per process).
    std::atomic<bool> hasToldUnwritable{false};
    std::filesystem::path filePath{kDefaultFilePath};
    AppLog::Observer observer;
    // The open log file; used on the write queue only.
    logfile::Appender file;
};

LogState& state() {
    static LogState* const instance = new LogState; // never destroyed: logging works until exit
    return *instance;
}

SerialQueue& writeQueue() {
    static SerialQueue* const queue = [] {
        auto* created = new SerialQueue(kQueueLabel);
        // Lines still queued at a normal exit reach the file.
        std::atexit([] { AppLog::flush(); });
        return created;
    }();
    return *queue;
}

std::string asciiLowercase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// "1" or any spelling of "true".
bool isTruthy(const std::string& value) {
    return value == "1" || asciiLowercase(value) == "true";
}

const std::string* environmentVariable(const char* name) {
    return Platform::isInstalled() ? Platform::current().process().variable(name) : nullptr;
}

int computeGate() {
    const std::string* enableLogs = environmentVariable("BADGEPOINT_ENABLE_LOGS");
    const bool logging = enableLogs == nullptr || isTruthy(*enableLogs);
    if (!logging)
        return 0;
    const std::string* verbose = environmentVariable("BADGEPOINT_VERBOSE");
    return kLogging | (verbose != nullptr && isTruthy(*verbose) ? kVerbose : 0);
}

int gate() {
    LogState& s = state();
    int bits = s.gate.load(std::memory_order_acquire);
    if (bits != kUnknown)
        return bits;
    std::lock_guard lock(s.mutex);
    bits = s.gate.load(std::memory_order_relaxed);
    if (bits == kUnknown) {
        bits = computeGate();
        s.gate.store(bits, std::memory_order_release);
    }
    return bits;
}

std::int64_t nowMillis() {
    if (Platform::isInstalled())
        return Platform::current().scheduler().wallClockMillis();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ISO 8601 in UTC with milliseconds: 2026-12-05T07:20:38.123Z.
std::string timestamp(std::int64_t millisSinceEpoch) {
    using namespace std::chrono;
    const sys_time<milliseconds> instant{milliseconds{millisSinceEpoch}};
    const auto day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{instant - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

const char* tag(AppLog::Level level) {
    switch (level) {
    case AppLog::Level::Debug:
        return "DEBUG";
    case AppLog::Level::Info:
        return "INFO";
    case AppLog::Level::Warn:
        return "WARN";
    case AppLog::Level::Error:
        return "ERROR";
    }
    return "INFO";
}

SystemLogType systemLogType(AppLog::Level level) {
    switch (level) {
    case AppLog::Level::Debug:
        return SystemLogType::Debug;
    case AppLog::Level::Info:
        return SystemLogType::Info;
    case AppLog::Level::Warn:
    case AppLog::Level::Error:
        return SystemLogType::Error;
    }
    return SystemLogType::Error;
}

void emit(AppLog::Level level, const std::string& rawMessage) {
    const std::string message = AppLog::escaped(rawMessage);
    std::string line = timestamp(nowMillis());
    line += " [";
    line += tag(level);
    line += "] ";
    line += message;
    line += '\n';

    LogState& s = state();
    std::filesystem::path path;
    AppLog::Observer observer;
    {
        std::lock_guard lock(s.mutex);
        path = s.filePath;
        observer = s.observer;
    }
    // A refused or failed append loses only the file line; the system log still gets it.
    writeQueue().async([path = std::move(path), line = std::move(line)] {
        if (!state().file.append(path, line) && !state().hasToldUnwritable.exchange(true))
            std::fprintf(stderr,
                         "VavedozaveDavi: cannot write the log file %s (it may belong to another user); "
                         "log lines go to the system log only\n",
                         path.c_str());
    });

    if (Platform::isInstalled())
        Platform::current().systemLog().write(systemLogType(level), message);
    if (observer)
        observer(level, message);
}

} // namespace

void AppLog::debug(const std::string& message) {
    if (gate() & kVerbose)
        emit(Level::Debug, message);
}

void AppLog::info(const std::string& message) {
    if (gate() & kLogging)
        emit(Level::Info, message);
}

void AppLog::warn(const std::string& message) {
    if (gate() & kLogging)
        emit(Level::Warn, message);
}

void AppLog::error(const std::string& message) {
    if (gate() & kLogging)
        emit(Level::Error, message);
}

std::string AppLog::escaped(std::string_view message) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const bool isPlain = std::all_of(message.begin(), message.end(),
                                     [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; });
    if (isPlain)
        return std::string(message);
    std::string out;
    out.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        char32_t scalar = 0;
        const std::size_t length = utf8::decodeOne(message.substr(at), scalar);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(message[at++]);
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
            continue;
        }
        const bool isControl = scalar < 0x20 || (scalar >= 0x7f && scalar <= 0x9f);
        if (scalar == '\\')
            out += "\\\\";
        else if (scalar == '\n')
            out += "\\n";
        else if (scalar == '\r')
            out += "\\r";
        else if (scalar == '\t')
            out += "\\t";
        else if (isControl) {
            out += "\\u00";
            out += kHexDigits[scalar >> 4];
            out += kHexDigits[scalar & 0xf];
        } else
            out.append(message, at, length);
        at += length;
    }
    return out;
}

void AppLog::clearFile() {
    if (!loggingEnabled())
        return;
    const std::filesystem::path path = fileURL();
    writeQueue().sync([&path] { logfile::removeNoFollow(path); });
}

const std::filesystem::path& AppLog::fileURL() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.filePath;
}

bool AppLog::verboseEnabled() {
    return (gate() & kVerbose) != 0;
}

bool AppLog::loggingEnabled() {
    return (gate() & kLogging) != 0;
}

void AppLog::flush() {
    writeQueue().drain();
}

void AppLog::setObserver(Observer observer) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.observer = std::move(observer);
}

void AppLog::resetForTesting(const std::filesystem::path& file) {
    flush();
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.gate.store(kUnknown, std::memory_order_release);
    s.hasToldUnwritable = false;
    s.filePath = file;
}

} // namespace vd
