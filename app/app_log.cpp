/*
 * Formats each log line as a UTC millisecond timestamp, a level tag and the escaped message,
 * appends it to a file on a serial queue, and sends it to the system log and an optional observer
 * on the caller's thread. One shared LogState, guarded by its mutex, holds the file path, the
 * observer and a gate computed once from two environment variables; the open file itself is used
 * only on the queue. Messages longer than kMaxMessageBytes are cut at a character boundary before
 * escaping. flush and clearFile go through the same queue, so they come after every line queued
 * before them.
 */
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
    // kUnknown until the first level check; then 0 (off), kLogging, or kLogging|kVerbose.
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
    // Created on first use only, and the atexit hook is registered once, together with the queue.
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
    // Example: "1", "true" and "TrUe" pass; "yes", "2" and " true" do not.
    return value == "1" || asciiLowercase(value) == "true";
}

const std::string* environmentVariable(const char* name) {
    // Without an installed platform every variable reads as unset.
    return Platform::isInstalled() ? Platform::current().process().variable(name) : nullptr;
}

int computeGate() {
    const std::string* enableLogs = environmentVariable("BADGEPOINT_ENABLE_LOGS");
    // An unset logging variable means logging is on; verbose needs its own variable set to a
    // truthy value and is never set without logging. Example: logging unset and verbose "TRUE"
    // give 3; logging "0" gives 0 whatever verbose says.
    const bool logging = enableLogs == nullptr || isTruthy(*enableLogs);
    if (!logging)
        return 0;
    const std::string* verbose = environmentVariable("BADGEPOINT_VERBOSE");
    return kLogging | (verbose != nullptr && isTruthy(*verbose) ? kVerbose : 0);
}

int gate() {
    LogState& s = state();
    // Double-checked: the fast path is one acquire load, the mutex lets only one thread compute
    // the gate, and the release store publishes it. A gate computed before the platform is
    // installed stays until resetForTesting.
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
    // Falls back to the system clock when no platform is installed.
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
    // Example: 3,723,045 ms past midnight gives 01:02:03.045.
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
    // Reached only for a value outside the four enumerators.
    return "INFO";
}

SystemLogType systemLogType(AppLog::Level level) {
    switch (level) {
    case AppLog::Level::Debug:
        return SystemLogType::Debug;
    case AppLog::Level::Info:
        return SystemLogType::Info;
    case AppLog::Level::Warn:
    // Warnings share the system log's error type.
    case AppLog::Level::Error:
        return SystemLogType::Error;
    }
    return SystemLogType::Error;
}

void emit(AppLog::Level level, const std::string& rawMessage) {
    // Escaping and cutting happen once, so the file, the system log and the observer all get the
    // same text.
    const std::string message = AppLog::logged(rawMessage);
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
        // Path and observer are copied under the mutex and used after it is released, so neither
        // the queued write nor the observer runs with the lock held.
        std::lock_guard lock(s.mutex);
        path = s.filePath;
        observer = s.observer;
    }
    // A refused or failed append loses only the file line; the system log still gets it.
    writeQueue().async([path = std::move(path), line = std::move(line)] {
        // exchange(true) lets only the first failure in the process print to standard error.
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

namespace {

// Characters that change how the text around them reads without showing themselves: the
// format characters (Unicode category Cf: the bidirectional controls U+200E, U+200F, U+061C,
// U+202A-U+202E and U+2066-U+2069 among them, zero-width and invisible ones, tags) and the line
// and paragraph separators.
bool isHiding(char32_t scalar) {
    // Inclusive ranges, scanned one after another.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges), [scalar](const auto& range) {
        return scalar >= range.first && scalar <= range.second;
    });
}

// The longest prefix of `message` of at most `limit` bytes that ends between two scalars.
std::string_view cutAtScalar(std::string_view message, std::size_t limit) {
    std::size_t end = std::min(limit, message.size());
    // Steps back at most three bytes while the byte at end is a UTF-8 continuation byte
    // (10xxxxxx). Example: limit 4096 with a three-byte character in bytes 4095-4097: byte 4096 is
    // a continuation, so end becomes 4095, a lead byte, and 4095 bytes are kept. When the message
    // fits, end is its size and nothing moves.
    while (end > 0 && end < message.size() && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80 &&
           limit - end < 4)
        --end;
    return message.substr(0, end);
}

} // namespace

std::string AppLog::escaped(std::string_view message) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    // Printable ASCII with no backslash is returned unchanged without decoding.
    const bool isPlain = std::all_of(message.begin(), message.end(),
                                     [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; });
    if (isPlain)
        return std::string(message);
    std::string out;
    out.reserve(message.size());
    std::size_t at = 0;
    const auto appendHex = [&out](char32_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            out += kHexDigits[(value >> shift) & 0xf];
    };
    while (at < message.size()) {
        char32_t scalar = 0;
        // decodeOne returns 0 for a byte that does not start a well-formed sequence; that one byte
        // is escaped and decoding resumes at the next, e.g. 0xFF becomes \xff.
        const std::size_t length = utf8::decodeOne(message.substr(at), scalar);
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(message[at++]);
            out += "\\x";
            appendHex(byte, 2);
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
        else if ((isControl || isHiding(scalar)) && scalar <= 0xFFFF) {
            out += "\\u";
            appendHex(scalar, 4);
        } else if (isHiding(scalar)) {
            out += "\\U";
            appendHex(scalar, 8);
        } else
            out.append(message, at, length);
        at += length;
    }
    return out;
}

std::string AppLog::logged(std::string_view message) {
    if (message.size() <= kMaxMessageBytes)
        return escaped(message);
    const std::string_view kept = cutAtScalar(message, kMaxMessageBytes);
    // The suffix gives the original byte count: a 5,000-byte message keeps at most 4,096 bytes and
    // ends " [... cut: 5000 bytes in all]".
    return escaped(kept) + " [... cut: " + std::to_string(message.size()) + " bytes in all]";
}

void AppLog::clearFile() {
    if (!loggingEnabled())
        return;
    const std::filesystem::path path = fileURL();
    // sync waits for the lines already queued, so the removal comes after them.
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
    // Also run by the atexit hook registered with the queue.
    writeQueue().drain();
}

void AppLog::setObserver(Observer observer) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.observer = std::move(observer);
}

void AppLog::resetForTesting(const std::filesystem::path& file) {
    // Pending lines are flushed first so they reach the previous file.
    flush();
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.gate.store(kUnknown, std::memory_order_release);
    s.hasToldUnwritable = false;
    s.filePath = file;
}

} // namespace vd
