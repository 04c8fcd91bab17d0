/*
 * Locates and parses Xcursor theme files without Xcursor's own lookup. ThemeSearch walks a theme
 * across every search-path folder and then, depth first, the themes its index.theme inherits,
 * opening only regular files. findThemeCursorFile adds the "core" exception and the fallback to
 * "default". The little-endian file is read in two passes: readTable and readFrameHeader choose
 * and bound the frames nearest the asked size, and only then are XcursorImages allocated and
 * filled by readPixels. openThemeCursorFile and loadThemeCursorImages both go through
 * findThemeCursorFile, so their foundIn agrees.
 */
#include "platform/x11/x11_cursor_theme_files.h"

#include <X11/Xcursor/Xcursor.h>

#include <array>
#include <cstdlib>
#include <set>
#include <sstream>

namespace vd::x11cursors {

namespace {

// Deep enough for any real theme (a handful of levels), small enough to end at once.
constexpr int kMaxInheritanceDepth = 16;
// An index.theme is read up to 1 MiB.
constexpr std::size_t kMaxIndexBytes = 1u << 20;
const std::string kDefaultTheme = "default";
const std::string kCoreTheme = "core";

// Any run of these separates two names in an Inherits list.
bool isListSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The path is kept only to name the file in reports.
struct FoundFile {
    std::filesystem::path path;
    files::OwnedFile file;
    std::string theme; // the theme whose folder holds it
};

// One search for one cursor name. asked_ records every theme tried, so a theme reached twice or
// through a loop is scanned once. It keeps references to the name and search path, which must
// outlive it.
class ThemeSearch {
  public:
    ThemeSearch(const std::string& name, const std::vector<std::string>& searchPath)
        : name_(name), searchPath_(searchPath) {}

    // In each folder, in order, the cursor file wins at once; the parents are searched only after
    // every folder lacked it. Depth counts from 0, so themes at depths 0 through 16, 17 levels,
    // can be scanned.
    std::optional<FoundFile> scan(const std::string& theme, int depth) {
        if (!isThemeName(theme) || depth > kMaxInheritanceDepth || !asked_.insert(theme).second)
            return std::nullopt;
        std::optional<std::vector<std::string>> parents;
        for (const auto& folder : searchPath_) {
            const std::filesystem::path themeFolder = std::filesystem::path(folder) / theme;
            const std::filesystem::path path = themeFolder / "cursors" / name_;
            if (auto file = files::openRegularFile(path))
                return FoundFile{path, std::move(file), theme};
            // Parents come from the first readable index.theme that has an Inherits line; a folder
            // whose index lacks one leaves the question to later folders.
            if (!parents)
                if (const auto text = files::readAll(themeFolder / "index.theme", kMaxIndexBytes))
                    parents = inheritedThemes(std::string(text->begin(), text->end()));
        }
        // No Inherits line anywhere: no parents to try.
        for (const auto& parent : parents.value_or(std::vector<std::string>{}))
            if (auto found = scan(parent, depth + 1))
                return found;
        return std::nullopt;
    }

  private:
    const std::string& name_;
    const std::vector<std::string>& searchPath_;
    std::set<std::string> asked_;
};

// The cursor name is checked here, theme names in scan. When the theme and everything it inherits
// lack the file, "default" gets a fresh search with an empty asked_, so it is tried even if the
// first chain already reached it.
std::optional<FoundFile> findThemeCursorFile(const std::string& theme, const std::string& name,
                                             const std::vector<std::string>& searchPath) {
    if (!isThemeName(name))
        return std::nullopt;
    // The core theme stands for the core cursor font's cursors, found in no folder.
    if (theme == kCoreTheme && XcursorLibraryShape(name.c_str()) >= 0)
        return std::nullopt;
    if (auto found = ThemeSearch(name, searchPath).scan(theme, 0))
        return found;
    if (theme == kDefaultTheme)
        return std::nullopt;
    return ThemeSearch(name, searchPath).scan(kDefaultTheme, 0);
}

// --- the cursor file (little-endian 32-bit fields) --------------------------------------------

constexpr std::uint32_t kFileMagic = 0x72756358; // "Xcur"
constexpr std::uint32_t kImageType = 0xfffd0002;
// An image header is nine 32-bit fields, the first holding this length; readFrameHeader requires
// it, and the pixels start right after.
constexpr std::uint32_t kImageHeaderBytes = 36;
// Xcursor's own bound on the table of contents (12 bytes an entry: under a megabyte).
constexpr std::uint32_t kMaxTableEntries = 0x10000;

// position is the byte offset of the entry's chunk from the start of the file.
struct TableEntry {
    std::uint32_t type = 0;
    std::uint32_t subtype = 0; // an image's nominal size
    std::uint32_t position = 0;
};

// Reads `count` little-endian 32-bit fields at `position`; false when the file ends first.
template <std::size_t N>
bool readFields(std::FILE* stream, long position, std::array<std::uint32_t, N>& fields) {
    // Seeks, then needs a full read: a short read fails the call and leaves `fields` untouched.
    std::array<std::uint8_t, N * 4> bytes{};
    if (std::fseek(stream, position, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    for (std::size_t i = 0; i < N; ++i)
        fields[i] = std::uint32_t{bytes[i * 4]} | std::uint32_t{bytes[i * 4 + 1]} << 8 |
                    std::uint32_t{bytes[i * 4 + 2]} << 16 | std::uint32_t{bytes[i * 4 + 3]} << 24;
    return true;
}

// Needs the magic, a header length of at least 16 (the four fields read) and at most
// kMaxTableEntries entries. The table starts at that header length, 12 bytes an entry, so 0x10000
// entries read at most 786432 bytes.
std::optional<std::vector<TableEntry>> readTable(std::FILE* stream) {
    std::array<std::uint32_t, 4> header{}; // magic, header bytes, version, entries
    if (!readFields(stream, 0, header) || header[0] != kFileMagic || header[1] < 16 ||
        header[3] > kMaxTableEntries)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t{header[3]} * 12);
    if (std::fseek(stream, static_cast<long>(header[1]), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return std::nullopt;
    const auto field = [&bytes](std::size_t at) {
        return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
               std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
    };
    // Entries are copied as they stand; types, sizes and positions are checked by later readers.
    std::vector<TableEntry> table(header[3]);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = TableEntry{field(i * 12), field(i * 12 + 4), field(i * 12 + 8)};
    return table;
}

// Xcursor's choice: the nominal size nearest to `size`, the first found among equals.
std::optional<std::uint32_t> nearestSize(const std::vector<TableEntry>& table, int size) {
    // The strict < keeps whichever equal comes first: with 24 then 32 in the table and size 28,
    // both are 4 away and 24 is taken. Non-image entries are ignored, and no image entry gives
    // nothing.
    std::optional<std::uint32_t> best;
    const auto distance = [size](std::uint32_t nominal) {
        // long long keeps a nominal of up to 2^32 - 1 minus any int size from overflowing.
        return std::llabs(static_cast<long long>(nominal) - size);
    };
    for (const auto& entry : table)
        if (entry.type == kImageType && (!best || distance(entry.subtype) < distance(*best)))
            best = entry.subtype;
    return best;
}

struct FrameHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t xHot = 0;
    std::uint32_t yHot = 0;
    std::uint32_t delay = 0;
};

// The header of the image at `entry`; nothing when it is not one of the nominal size asked.
std::optional<FrameHeader> readFrameHeader(std::FILE* stream, const TableEntry& entry) {
    // header bytes, type, nominal size, version, width, height, x hot, y hot, delay
    std::array<std::uint32_t, 9> fields{};
    // Refuses a chunk whose header length, type or nominal size disagrees with its table entry.
    if (!readFields(stream, static_cast<long>(entry.position), fields) || fields[0] != kImageHeaderBytes ||
        fields[1] != kImageType || fields[2] != entry.subtype)
        return std::nullopt;
    FrameHeader frame{fields[4], fields[5], fields[6], fields[7], fields[8]};
    // A zero-sized frame is refused; a hotspot may equal the width or height but not exceed it.
    if (frame.width == 0 || frame.height == 0 || frame.xHot > frame.width || frame.yHot > frame.height)
        return std::nullopt;
    return frame;
}

// `image` must already hold the frame's width and height and room for width * height pixels, as
// XcursorImageCreate gives.
bool readPixels(std::FILE* stream, const TableEntry& entry, XcursorImage& image) {
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<std::uint8_t> bytes(count * 4);
    if (std::fseek(stream, static_cast<long>(entry.position) + kImageHeaderBytes, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = std::uint32_t{bytes[i * 4]} | std::uint32_t{bytes[i * 4 + 1]} << 8 |
                          std::uint32_t{bytes[i * 4 + 2]} << 16 | std::uint32_t{bytes[i * 4 + 3]} << 24;
    return true;
}

} // namespace

// Refuses empty, ".", "..", any "/", bytes below 0x20 and DEL; bytes from 0x80 up, as in UTF-8
// names, pass.
bool isThemeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

void ThemeImagesDeleter::operator()(_XcursorImages* images) const {
    XcursorImagesDestroy(images);
}

// Splits XcursorLibraryPath on ':' and drops empty entries. An entry starting with "~" gets HOME
// in its place ("~/x" becomes HOME followed by "/x") and is dropped when HOME is unset.
std::vector<std::string> cursorThemeSearchPath() {
    std::vector<std::string> folders;
    const char* path = XcursorLibraryPath();
    std::stringstream list(path ? path : "");
    const char* home = std::getenv("HOME");
    for (std::string folder; std::getline(list, folder, ':');) {
        if (folder.empty())
            continue;
        if (folder.front() == '~') {
            if (!home)
                continue;
            folder = home + folder.substr(1);
        }
        folders.push_back(folder);
    }
    return folders;
}

// Only the first line starting with "Inherits" counts, and spaces may come before "=". "Inherits =
// a, b" gives {a, b}, and a trailing '\r' from CRLF text is a separator, so it never joins a name.
// "Inherits=" gives an empty list rather than nothing, which still ends scan's search for parents.
std::optional<std::vector<std::string>> inheritedThemes(const std::string& indexText) {
    std::stringstream lines(indexText);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Inherits", 0) != 0)
            continue;
        std::size_t at = line.find_first_not_of(' ', 8);
        if (at == std::string::npos || line[at] != '=')
            continue;
        std::vector<std::string> themes;
        std::string current;
        for (const char c : line.substr(at + 1)) {
            if (!isListSeparator(c)) {
                current += c;
            } else if (!current.empty()) {
                themes.push_back(current);
                current.clear();
            }
        }
        if (!current.empty())
            themes.push_back(current);
        return themes;
    }
    return std::nullopt;
}

// The file is moved out of the search result; foundIn is untouched when nothing is found.
files::OwnedFile openThemeCursorFile(const std::string& theme, const std::string& name,
                                     const std::vector<std::string>& searchPath, std::string* foundIn) {
    auto found = findThemeCursorFile(theme, name, searchPath);
    if (found && foundIn)
        *foundIn = found->theme;
    return found ? std::move(found->file) : nullptr;
}

// The first pass reads only the headers of entries at the chosen nominal size and keeps those
// within the frame, side and byte bounds; the second allocates and fills them. Frames with a bad
// header are skipped silently, while oversized and left-out frames are counted and reported once
// each.
OwnedThemeImages readThemeCursorImages(std::FILE* stream, int size, const std::string& file,
                                       const ThemeFileReport& report) {
    const auto say = [&](const std::string& what) {
        if (report)
            report("X11 cursors: theme file " + file + ": " + what);
    };
    const auto table = readTable(stream);
    const auto nominal = table ? nearestSize(*table, size) : std::nullopt;
    if (!nominal)
        return nullptr;
    // Only headers are read here: what is kept is known before any pixel is.
    std::vector<std::pair<const TableEntry*, FrameHeader>> kept;
    std::size_t pixelBytes = 0;
    std::size_t oversized = 0;
    std::size_t leftOut = 0;
    for (const auto& entry : *table) {
        if (entry.type != kImageType || entry.subtype != *nominal)
            continue;
        // Once kMaxThemeFrames are kept, later frames are counted without their headers being
        // read.
        if (kept.size() == kMaxThemeFrames) {
            ++leftOut;
            continue;
        }
        const auto frame = readFrameHeader(stream, entry);
        if (!frame)
            continue;
        if (frame->width > kMaxThemeFrameSide || frame->height > kMaxThemeFrameSide) {
            ++oversized;
            continue;
        }
        const std::size_t bytes = std::size_t{frame->width} * frame->height * 4;
        // A frame past the byte budget is left out, but a smaller later one can still fit: two
        // 1024x1024 frames (4 MiB each) fill the 8 MiB, and a third is left out.
        if (pixelBytes + bytes > kMaxThemePixelBytes) {
            ++leftOut;
            continue;
        }
        pixelBytes += bytes;
        kept.emplace_back(&entry, *frame);
    }
    if (oversized > 0)
        say(std::to_string(oversized) + " frames wider or taller than " + std::to_string(kMaxThemeFrameSide) +
            " pixels refused");
    if (leftOut > 0)
        say(std::to_string(leftOut) + " frames beyond " + std::to_string(kMaxThemeFrames) + " frames or " +
            std::to_string(kMaxThemePixelBytes >> 20) + " MB of pixels left out");
    if (kept.empty())
        return nullptr;

    // The set starts with no images; nimage grows as each is stored, so an early return destroys
    // only the images already made.
    OwnedThemeImages images(XcursorImagesCreate(static_cast<int>(kept.size())));
    if (!images)
        return nullptr;
    for (const auto& [entry, frame] : kept) {
        XcursorImage* image =
            XcursorImageCreate(static_cast<int>(frame.width), static_cast<int>(frame.height));
        if (!image)
            return nullptr;
        image->size = *nominal;
        image->xhot = frame.xHot;
        image->yhot = frame.yHot;
        image->delay = frame.delay;
        // Stored before its pixels are read, so a short read frees it along with the rest when
        // `images` is destroyed.
        images->images[images->nimage++] = image;
        if (!readPixels(stream, *entry, *image))
            return nullptr;
    }
    return images;
}

OwnedThemeImages loadThemeCursorImages(const std::string& theme, const std::string& name, int size,
                                       const std::vector<std::string>& searchPath,
                                       const ThemeFileReport& report, std::string* foundIn) {
    const auto found = findThemeCursorFile(theme, name, searchPath);
    if (found && foundIn)
        *foundIn = found->theme;
    // The file's path names it in reports.
    return found ? readThemeCursorImages(found->file.get(), size, found->path.string(), report) : nullptr;
}

} // namespace vd::x11cursors
