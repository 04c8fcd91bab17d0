#include "platform/linux/plist_dictionary_file.h"

#include "platform/files.h"

#include <string>
#include <system_error>

namespace vd::linux_host {

namespace {

namespace fs = std::filesystem;

bool isPresent(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Moves an unusable file out of the way under a name not in use yet.
bool moveAside(const fs::path& path) {
    const std::string base = path.string() + ".corrupt";
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "." + std::to_string(n));
        if (isPresent(target))
            continue;
        std::error_code ec;
        fs::rename(path, target, ec);
        return !ec;
    }
    return false;
}

} // namespace

DictionaryFileContent readDictionaryFile(const fs::path& path) {
    if (!isPresent(path))
        return {};
    const files::ReadResult read = files::read(path, 64u << 20, files::Trust::UserOnly);
    DictionaryFileContent content{DictionaryFileState::Unusable, {}, read.stamp, read.problem};
    if (!read.bytes)
        return content;
    auto value = plist::decode(*read.bytes);
    if (!value || !value->asDictionary())
        return content;
    content.state = DictionaryFileState::Valid;
    content.values = std::move(*value->asDictionary());
    return content;
}

std::optional<std::string> refusalLine(const fs::path& path, const DictionaryFileContent& content) {
    switch (content.problem) {
    case files::ReadProblem::NotARegularFile:
    case files::ReadProblem::NotOwnedByUser:
    case files::ReadProblem::WritableByOthers:
        return "Settings file refused (" + files::describe(content.problem) + "): " + path.string();
    default:
        return std::nullopt;
    }
}

bool writeDictionaryFile(const fs::path& path, const plist::Dictionary& values) {
    if (!path.is_absolute() || !path.has_filename())
        return false;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return false;
    if (readDictionaryFile(path).state == DictionaryFileState::Unusable && !moveAside(path))
        return false;
    const auto bytes = plist::encode(plist::Value(values), plist::Format::Xml);
    return bytes && files::writeAtomically(path, *bytes);
}

} // namespace vd::linux_host
