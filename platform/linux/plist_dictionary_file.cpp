/*
 * Reads and writes the settings dictionary file on top of files::read, plist::decode and encode,
 * and files::writeAtomically. readDictionaryFile sorts the file into missing, valid or unusable
 * and carries over the read's stamp and problem. writeDictionaryFile first follows symbolic links
 * and then reads the target again. That read decides whether the file must be left alone (too
 * large) or moved aside (unusable) before the atomic write.
 */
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
    // symlink_status does not follow links, so a dangling link counts as present; any error, such
    // as permission denied on the folder, counts as absent.
    return !ec && status.type() != fs::file_type::not_found;
}

// Moves an unusable file out of the way under a name not in use yet.
bool moveAside(const fs::path& path) {
    const std::string base = path.string() + ".corrupt";
    // Tries "x.corrupt", then "x.corrupt.1" and so on up to "x.corrupt.999"; if all 1000 names are
    // taken, nothing is moved and the write is abandoned.
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "." + std::to_string(n));
        if (isPresent(target))
            continue;
        std::error_code ec;
        fs::rename(path, target, ec);
        // Only the first free name is tried; a failed rename is not retried under the next name.
        return !ec;
    }
    return false;
}

} // namespace

DictionaryFileContent readDictionaryFile(const fs::path& path) {
    if (!isPresent(path))
        return {};
    const files::ReadResult read = files::read(path, kMaxDictionaryFileBytes, files::Trust::UserOnly);
    // The content starts as Unusable with the read's stamp and problem, so each early return below
    // reports a file that is present but unusable.
    DictionaryFileContent content{DictionaryFileState::Unusable, {}, read.stamp, read.problem};
    if (!read.bytes)
        return content;
    auto value = plist::decode(*read.bytes);
    // Decoded content whose root is not a dictionary, such as an array, is unusable too.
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
    case files::ReadProblem::TooLarge:
        // kMaxDictionaryFileBytes is 2 << 20 bytes, so shifting right by 20 gives 2 and the line
        // reads "larger than 2 MB".
        return "Settings file refused (larger than " + std::to_string(kMaxDictionaryFileBytes >> 20) +
               " MB; kept as it is, and not written while it is this large; settings changed meanwhile last "
               "until the program quits): " +
               path.string();
    default:
        return std::nullopt;
    }
}

std::optional<fs::path> writeTarget(const fs::path& path) {
    // As many links as the kernel follows in one path.
    constexpr int kMaxLinks = 40;
    fs::path target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec)))
            return target;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            return std::nullopt;
        // A relative link target is resolved against the link's own folder; for example, /a/b/link
        // pointing to ../c gives /a/b/../c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    // After 41 hops that all land on a link, the chain is treated as a loop.
    return std::nullopt;
}

bool writeDictionaryFile(const fs::path& link, const plist::Dictionary& values) {
    if (!link.is_absolute() || !link.has_filename())
        return false;
    const auto target = writeTarget(link);
    if (!target || !target->has_filename())
        return false;
    const fs::path& path = *target;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return false;
    // The resolved target is read again, not the link, so the size and usability checks apply to
    // the file that will actually be replaced.
    const DictionaryFileContent present = readDictionaryFile(path);
    if (present.problem == files::ReadProblem::TooLarge)
        return false;
    if (present.state == DictionaryFileState::Unusable && !moveAside(path))
        return false;
    const auto bytes = plist::encode(plist::Value(values), plist::Format::Xml);
    // If encoding fails, false is returned before the atomic write is attempted.
    return bytes && files::writeAtomically(path, *bytes);
}

} // namespace vd::linux_host
