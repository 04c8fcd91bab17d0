/*
 * Builds the language-code table by scanning the iso-codes JSON with a stack of bracket frames
 * instead of a full parser. Each object that closes holding a three-letter alpha_3 becomes one
 * addEntry call, which fills three maps. Lookups lower-case their input in ASCII before searching
 * those maps, whose keys are lower-case too.
 */
#include "platform/linux/iso_codes.h"

#include "platform/files.h"

#include <vector>

namespace vd {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Applied after lower-casing, so only letters a to z of exactly the given length pass; anything
// else counts as absent.
bool isLetterCode(const std::string& code, std::size_t length) {
    if (code.size() != length)
        return false;
    for (const char c : code)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// One open bracket while scanning; objects collect the two members of interest.
struct Frame {
    bool isObject = false;
    // Set by a colon and cleared by a comma, a string value or an opening bracket, so the next
    // string in this object is read as a key again.
    bool expectsValue = false;
    std::string key;
    std::string alpha3;
    std::string alpha2;
    std::string name;
};

// Reads the string starting at the quote at `pos`; leaves `pos` after the closing quote.
// Escapes keep the escaped character (\uXXXX keeps its digits): only ASCII codes matter here.
std::optional<std::string> readString(std::string_view text, std::size_t& pos) {
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            // An escape keeps the next character as it is: \" yields a quote and \n yields the
            // letter n.
            if (++pos >= text.size())
                return std::nullopt;
        }
        out.push_back(text[pos]);
    }
    return std::nullopt;
}

} // namespace

std::optional<IsoLanguageCodes> IsoLanguageCodes::parse(std::string_view json) {
    IsoLanguageCodes codes;
    std::vector<Frame> stack;
    std::size_t pos = 0;
    while (pos < json.size()) {
        const char c = json[pos];
        switch (c) {
        case '"': {
            const auto text = readString(json, pos);
            if (!text)
                return std::nullopt;
            if (!stack.empty() && stack.back().isObject) {
                Frame& frame = stack.back();
                if (!frame.expectsValue) {
                    frame.key = *text;
                } else {
                    if (frame.key == "alpha_3")
                        frame.alpha3 = lowerAscii(*text);
                    else if (frame.key == "alpha_2")
                        frame.alpha2 = lowerAscii(*text);
                    else if (frame.key == "name")
                        frame.name = *text;
                    frame.expectsValue = false;
                }
            }
            // readString already moved pos past the closing quote, so the ++pos at the end of the
            // loop is skipped.
            continue;
        }
        case '{':
        case '[':
            // A nested value fills the parent's pending member, so once it closes the parent's
            // next string is read as a key.
            if (!stack.empty())
                stack.back().expectsValue = false;
            stack.emplace_back();
            stack.back().isObject = c == '{';
            break;
        case '}':
        case ']': {
            if (stack.empty() || stack.back().isObject != (c == '}'))
                return std::nullopt;
            const Frame frame = std::move(stack.back());
            stack.pop_back();
            // For {"alpha_3":"DEU","alpha_2":"de","name":"German"} this adds deu, de and German;
            // an alpha_2 that is not two letters is passed as empty.
            if (frame.isObject && isLetterCode(frame.alpha3, 3))
                codes.addEntry(frame.alpha3, isLetterCode(frame.alpha2, 2) ? frame.alpha2 : std::string(),
                               frame.name);
            break;
        }
        case ':':
            if (!stack.empty() && stack.back().isObject)
                stack.back().expectsValue = true;
            break;
        case ',':
            if (!stack.empty())
                stack.back().expectsValue = false;
            break;
        default:
            break;
        }
        ++pos;
    }
    if (!stack.empty())
        return std::nullopt;
    return codes;
}

void IsoLanguageCodes::addEntry(const std::string& alpha3, const std::string& alpha2,
                                const std::string& name) {
    // A repeated three-letter code overwrites its earlier entry, while a repeated two-letter code
    // keeps the first three-letter code seen.
    twoLetterByThreeLetter_[alpha3] = alpha2;
    if (!alpha2.empty())
        threeLetterByTwoLetter_.try_emplace(alpha2, alpha3);
    if (name.empty())
        return;
    const std::string code = alpha2.empty() ? alpha3 : alpha2;
    const auto remember = [&](const std::string& key) {
        const auto [it, added] = shortestCodeByName_.try_emplace(key, code);
        // The first code stored for a name stays, except that a later two-letter code replaces a
        // stored code of another length: if name n first stores xyz and a later entry stores xy,
        // codeNamed(n) answers xy.
        if (!added && !alpha2.empty() && it->second.size() != 2)
            it->second = code;
    };
    const std::string lowered = lowerAscii(name);
    remember(lowered);
    const auto open = lowered.find(" (");
    // open > 0 keeps a name that begins with " (" from adding an empty key.
    if (open != std::string::npos && open > 0)
        remember(lowered.substr(0, open));
}

std::optional<IsoLanguageCodes> IsoLanguageCodes::load(const std::filesystem::path& path) {
    // The read is bounded at 16u << 20 bytes, that is 16 MiB.
    const auto bytes = files::readAll(path, 16u << 20);
    if (!bytes)
        return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

const IsoLanguageCodes& IsoLanguageCodes::shared() {
    // The function-local static is initialized once, thread-safely, on the first call; a file that
    // is missing or cannot be parsed leaves the table empty.
    static const IsoLanguageCodes table = load(kDefaultPath).value_or(IsoLanguageCodes{});
    return table;
}

std::string IsoLanguageCodes::shortestCode(std::string_view code) const {
    std::string lowered = lowerAscii(code);
    const auto it = twoLetterByThreeLetter_.find(lowered);
    // "DEU" gives "de"; a code with no entry or no two-letter code comes back lower-cased, so
    // "XYZ" gives "xyz".
    return it == twoLetterByThreeLetter_.end() || it->second.empty() ? lowered : it->second;
}

bool IsoLanguageCodes::knows(std::string_view code) const {
    const std::string lowered = lowerAscii(code);
    return twoLetterByThreeLetter_.count(lowered) != 0 || threeLetterByTwoLetter_.count(lowered) != 0;
}

bool IsoLanguageCodes::hasTwoLetterCode(std::string_view code) const {
    const std::string lowered = lowerAscii(code);
    if (threeLetterByTwoLetter_.count(lowered) != 0)
        return true;
    const auto it = twoLetterByThreeLetter_.find(lowered);
    return it != twoLetterByThreeLetter_.end() && !it->second.empty();
}

std::optional<std::string> IsoLanguageCodes::codeNamed(std::string_view name) const {
    const auto it = shortestCodeByName_.find(lowerAscii(name));
    if (it == shortestCodeByName_.end())
        return std::nullopt;
    return it->second;
}

} // namespace vd
