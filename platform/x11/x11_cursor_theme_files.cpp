#include "platform/x11/x11_cursor_theme_files.h"

#include <X11/Xcursor/Xcursor.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace vd::x11cursors {

namespace {

// Deep enough for any real theme (a handful of levels), small enough to end at once.
constexpr int kMaxInheritanceDepth = 16;
constexpr std::size_t kMaxIndexBytes = 1u << 20;
const std::string kDefaultTheme = "default";
const std::string kCoreTheme = "core";

bool isListSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class ThemeSearch {
  public:
    ThemeSearch(const std::string& name, const std::vector<std::string>& searchPath)
        : name_(name), searchPath_(searchPath) {}

    files::OwnedFile scan(const std::string& theme, int depth) {
        if (theme.empty() || depth > kMaxInheritanceDepth || !asked_.insert(theme).second)
            return nullptr;
        std::optional<std::vector<std::string>> parents;
        for (const auto& folder : searchPath_) {
            const std::filesystem::path themeFolder = std::filesystem::path(folder) / theme;
            if (auto file = files::openRegularFile(themeFolder / "cursors" / name_)) {
                foundIn_ = theme;
                return file;
            }
            if (!parents)
                if (const auto text = files::readAll(themeFolder / "index.theme", kMaxIndexBytes))
                    parents = inheritedThemes(std::string(text->begin(), text->end()));
        }
        for (const auto& parent : parents.value_or(std::vector<std::string>{}))
            if (auto file = scan(parent, depth + 1))
                return file;
        return nullptr;
    }
    // The theme the file scan() returned was found in.
    const std::string& foundIn() const { return foundIn_; }

  private:
    const std::string& name_;
    const std::vector<std::string>& searchPath_;
    std::set<std::string> asked_;
    std::string foundIn_;
};

} // namespace

void ThemeImagesDeleter::operator()(_XcursorImages* images) const {
    XcursorImagesDestroy(images);
}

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

files::OwnedFile openThemeCursorFile(const std::string& theme, const std::string& name,
                                     const std::vector<std::string>& searchPath, std::string* foundIn) {
    if (name.empty())
        return nullptr;
    // The core theme stands for the core cursor font's cursors, found in no folder.
    if (theme == kCoreTheme && XcursorLibraryShape(name.c_str()) >= 0)
        return nullptr;
    const auto scan = [&](const std::string& start) {
        ThemeSearch search(name, searchPath);
        auto file = search.scan(start, 0);
        if (file && foundIn)
            *foundIn = search.foundIn();
        return file;
    };
    if (auto file = scan(theme))
        return file;
    return theme == kDefaultTheme ? nullptr : scan(kDefaultTheme);
}

OwnedThemeImages loadThemeCursorImages(const std::string& theme, const std::string& name, int size,
                                       const std::vector<std::string>& searchPath, std::string* foundIn) {
    const auto file = openThemeCursorFile(theme, name, searchPath, foundIn);
    return OwnedThemeImages(file ? XcursorFileLoadImages(file.get(), size) : nullptr);
}

} // namespace vd::x11cursors
