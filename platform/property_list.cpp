#include "platform/property_list.h"

#include "platform/utf8.h"

#include <plist/plist.h>

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace vd::plist {

const Value* Value::find(const std::string& key) const {
    const auto* dict = asDictionary();
    if (!dict)
        return nullptr;
    const auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

namespace {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

constexpr int kMaxDepth = 256;

// libplist reads and writes XML numbers with the C library's conversions, which follow the
// process locale (the toolkit sets it from the environment): under a comma-decimal locale
// "2.75" would read as 2. Every call into the library runs under the "C" locale, set for the
// calling thread only and put back afterwards.
class CNumericLocale {
  public:
    CNumericLocale() : previous_(cLocale() ? ::uselocale(cLocale()) : nullptr) {}
    ~CNumericLocale() {
        if (previous_)
            ::uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
    static locale_t cLocale() {
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

// libplist keeps a date as 32-bit whole seconds from the reference date and microseconds.
bool isRepresentableDate(const Date& date) {
    const double whole = std::floor(date.secondsSinceReferenceDate);
    return whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max();
}

// Whether the encoder can write `value` as it is: well-formed UTF-8 strings and keys (libplist's
// binary writer cuts a string short at the first byte that breaks the rule), dates in range.
bool isRepresentable(const Value& value) {
    if (const std::string* text = value.asString())
        return utf8::isValid(*text);
    if (const Date* date = value.asDate())
        return isRepresentableDate(*date);
    if (const Array* array = value.asArray())
        return std::all_of(array->begin(), array->end(),
                           [](const Value& item) { return isRepresentable(item); });
    if (const Dictionary* dictionary = value.asDictionary())
        return std::all_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
            return utf8::isValid(entry.first) && isRepresentable(entry.second);
        });
    return true;
}

plist_t toNode(const Value& value) {
    struct Visitor {
        plist_t operator()(bool v) const { return plist_new_bool(v ? 1 : 0); }
        plist_t operator()(std::int64_t v) const { return plist_new_uint(static_cast<std::uint64_t>(v)); }
        plist_t operator()(double v) const { return plist_new_real(v); }
        plist_t operator()(const std::string& v) const { return plist_new_string(v.c_str()); }
        plist_t operator()(const Data& v) const {
            return plist_new_data(reinterpret_cast<const char*>(v.data()), v.size());
        }
        plist_t operator()(const Date& v) const {
            // libplist keeps dates relative to the reference date.
            const double whole = std::floor(v.secondsSinceReferenceDate);
            return plist_new_date(static_cast<int32_t>(whole),
                                  static_cast<int32_t>((v.secondsSinceReferenceDate - whole) * 1e6));
        }
        plist_t operator()(const Array& v) const {
            plist_t node = plist_new_array();
            for (const auto& item : v)
                plist_array_append_item(node, toNode(item));
            return node;
        }
        plist_t operator()(const Dictionary& v) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : v)
                plist_dict_set_item(node, key.c_str(), toNode(item));
            return node;
        }
    };
    return std::visit(Visitor{}, value.storage());
}

std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return Value(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        if (!s)
            return std::nullopt;
        std::string v(s);
        std::free(s);
        if (!utf8::isValid(v))
            return std::nullopt;
        return Value(std::move(v));
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        Data v;
        if (bytes && length > 0)
            v.assign(reinterpret_cast<const std::uint8_t*>(bytes),
                     reinterpret_cast<const std::uint8_t*>(bytes) + length);
        std::free(bytes);
        return Value(std::move(v));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const Date date{static_cast<double>(sec) + static_cast<double>(usec) / 1e6};
        if (!isRepresentableDate(date))
            return std::nullopt;
        return Value(date);
    }
    case PLIST_ARRAY: {
        // Walked with the library's iterator: a parsed array has no index, so fetching item i
        // walks the list from the start, and a long array would take quadratic time.
        Array v;
        v.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        if (!it)
            return Value(std::move(v));
        const std::unique_ptr<void, decltype(&std::free)> iterator(it, &std::free);
        while (true) {
            plist_t child = nullptr;
            plist_array_next_item(node, it, &child);
            if (!child)
                break;
            auto item = fromNode(child, depth + 1);
            if (!item)
                return std::nullopt;
            v.push_back(std::move(*item));
        }
        return Value(std::move(v));
    }
    case PLIST_DICT: {
        Dictionary v;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return Value(std::move(v));
        while (true) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            auto converted = fromNode(item, depth + 1);
            if (!converted || !key || !utf8::isValid(key)) {
                std::free(key);
                std::free(it);
                return std::nullopt;
            }
            v.insert_or_assign(std::string(key), std::move(*converted));
            std::free(key);
        }
        std::free(it);
        return Value(std::move(v));
    }
    default:
        return std::nullopt;
    }
}

// --- bounds checked on the raw bytes ----------------------------------------------------
//
// libplist builds its whole tree before anything can be checked: a binary list whose
// containers share references expands to every path through them (a kilobyte can stand for
// gigabytes), and deep nesting overflows the stack inside the library. So the structure is
// measured on the bytes first, in time and memory linear in their size, and refused beyond
// these limits, far above any list the program or the desktop writes.

constexpr std::uint64_t kMaxObjects = 1u << 18;        // values in the expanded tree, keys included
constexpr std::uint64_t kMaxExpandedBytes = 64u << 20; // text and data in the expanded tree

// The binary layout: a header, the objects, a table of their offsets, a 32-byte trailer.
class BinaryStructure {
  public:
    explicit BinaryStructure(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // True when the list can be handed to libplist: tables inside the buffer, no cycle, and
    // the expanded tree within the limits. Also refuses UTF-16 strings holding U+0000, on
    // which libplist aborts the process (an assertion in its string and key getters).
    bool isAcceptable() {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        if (bytes_.size() < kHeader + kTrailer)
            return true; // too short for libplist to read anything
        end_ = bytes_.size() - kTrailer;
        const std::size_t offsetSize = bytes_[end_ + 6];
        refSize_ = bytes_[end_ + 7];
        const std::uint64_t objectCount = bigEndian(end_ + 8, 8);
        const std::uint64_t top = bigEndian(end_ + 16, 8);
        const std::uint64_t tableOffset = bigEndian(end_ + 24, 8);
        if (offsetSize < 1 || offsetSize > 8 || refSize_ < 1 || refSize_ > 8 || objectCount == 0 ||
            objectCount > kMaxObjects || top >= objectCount || tableOffset < kHeader || tableOffset > end_ ||
            objectCount > (end_ - tableOffset) / offsetSize)
            return false;
        offsets_.resize(static_cast<std::size_t>(objectCount));
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            offsets_[i] = bigEndian(static_cast<std::size_t>(tableOffset) + i * offsetSize, offsetSize);
            if (offsets_[i] < kHeader || offsets_[i] >= tableOffset)
                return false;
        }
        measured_.assign(offsets_.size(), Measure{});
        const Measure* whole = measure(static_cast<std::size_t>(top), 0);
        return whole != nullptr;
    }

  private:
    struct Measure {
        enum class State : std::uint8_t { Unseen, InProgress, Done } state = State::Unseen;
        int height = 0; // containers below, on the longest path
        std::uint64_t objects = 0;
        std::uint64_t bytes = 0;
    };

    std::uint64_t bigEndian(std::size_t at, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v = (v << 8) | bytes_[at + i];
        return v;
    }

    // The count that follows a marker: in its low four bits, or (0xF) in an integer object
    // right after it. Moves `at` past what it read; nothing when it does not fit.
    std::optional<std::uint64_t> count(std::uint8_t marker, std::size_t& at) const {
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        if (at >= end_ || (bytes_[at] & 0xF0) != 0x10 || (bytes_[at] & 0x0F) > 3)
            return std::nullopt;
        const std::size_t width = std::size_t{1} << (bytes_[at] & 0x0F);
        if (end_ - at - 1 < width)
            return std::nullopt;
        const std::uint64_t value = bigEndian(at + 1, width);
        at += 1 + width;
        return value;
    }

    // The objects and bytes of the tree below object `index`, reached at `depth`; nothing
    // when anything is out of bounds, cyclic, too deep or too large. An object shared by
    // several containers is measured once.
    const Measure* measure(std::size_t index, int depth) {
        if (index >= measured_.size() || depth > kMaxDepth)
            return nullptr;
        Measure& m = measured_[index];
        if (m.state == Measure::State::Done)
            return depth + m.height > kMaxDepth ? nullptr : &m;
        if (m.state == Measure::State::InProgress)
            return nullptr; // a cycle
        m.state = Measure::State::InProgress;
        std::size_t at = static_cast<std::size_t>(offsets_[index]);
        const std::uint8_t marker = bytes_[at++];
        std::uint64_t objects = 1;
        std::uint64_t payload = 0;
        std::uint64_t references = 0;
        int height = 0;
        switch (marker >> 4) {
        case 0x0: // null, booleans, fill
        case 0x1: // integer
        case 0x2: // real
        case 0x3: // date
            break;
        case 0x4:   // data
        case 0x5:   // ASCII string
        case 0x6: { // UTF-16 string
            const auto units = count(marker, at);
            const std::uint64_t unitSize = (marker >> 4) == 0x6 ? 2 : 1;
            if (!units || *units > (end_ - at) / unitSize)
                return nullptr;
            if (unitSize == 2)
                for (std::uint64_t u = 0; u < *units; ++u)
                    if (bytes_[at + 2 * u] == 0 && bytes_[at + 2 * u + 1] == 0)
                        return nullptr;
            payload = *units * (unitSize == 2 ? 3 : 1); // UTF-16 grows up to 3 bytes a unit in UTF-8
            break;
        }
        case 0x8: // UID
            break;
        case 0xA:   // array
        case 0xB:   // ordered set
        case 0xC:   // set
        case 0xD: { // dictionary: keys, then values
            const auto entries = count(marker, at);
            const std::uint64_t perEntry = (marker >> 4) == 0xD ? 2 : 1;
            if (!entries || *entries > (end_ - at) / refSize_ / perEntry)
                return nullptr;
            references = *entries * perEntry;
            break;
        }
        default:
            return nullptr;
        }
        for (std::uint64_t r = 0; r < references; ++r) {
            const std::uint64_t child = bigEndian(at + static_cast<std::size_t>(r) * refSize_, refSize_);
            if (child >= measured_.size())
                return nullptr;
            const Measure* below = measure(static_cast<std::size_t>(child), depth + 1);
            if (!below)
                return nullptr;
            objects += below->objects;
            payload += below->bytes;
            height = std::max(height, below->height + 1);
            if (objects > kMaxObjects || payload > kMaxExpandedBytes)
                return nullptr;
        }
        if (objects > kMaxObjects || payload > kMaxExpandedBytes)
            return nullptr;
        measured_[index] = Measure{Measure::State::Done, height, objects, payload};
        return &measured_[index];
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t end_ = 0; // where the trailer starts
    std::size_t refSize_ = 1;
    std::vector<std::uint64_t> offsets_;
    std::vector<Measure> measured_;
};

// The XML form: nesting depth and the number of elements, from a scan of the tags. Tags carry
// no attributes in a property list other than its root's version; a quote in any other tag,
// or constructs that readers could split differently (a DOCTYPE with an internal subset), are
// refused, so that this scan and libplist's parser see the same tags.
bool isAcceptableXml(std::string_view text) {
    std::uint64_t elements = 0;
    int depth = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view closing) {
        const std::size_t found = text.find(closing, at);
        at = found == std::string_view::npos ? text.size() : found + closing.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            at += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            at += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            const std::size_t close = rest.find('>');
            const std::string_view declaration = rest.substr(0, close);
            if (declaration.find('[') != std::string_view::npos ||
                declaration.find('<', 1) != std::string_view::npos)
                return false;
            // A quoted ">" would end the declaration early for one reader and not another.
            if (std::count(declaration.begin(), declaration.end(), '"') % 2 != 0 ||
                declaration.find('\'') != std::string_view::npos)
                return false;
            at = close == std::string_view::npos ? text.size() : at + close + 1;
        } else {
            const std::size_t close = rest.find('>');
            if (close == std::string_view::npos)
                break;
            const std::string_view tag = rest.substr(0, close + 1);
            if (tag.find('\'') != std::string_view::npos)
                return false;
            if (tag.find('"') != std::string_view::npos && !tag.starts_with("<plist"))
                return false;
            if (tag.starts_with("<plist") && std::count(tag.begin(), tag.end(), '"') % 2 != 0)
                return false;
            // Whatever the binary form accepts must read back from XML: the root "plist"
            // element comes on top of the values, and a value that is not a container opens
            // a tag of its own below the deepest container.
            if (tag.starts_with("</")) {
                depth = std::max(depth - 1, 0);
            } else {
                if (++elements > kMaxObjects + 1)
                    return false;
                if (tag[tag.size() - 2] != '/' && ++depth > kMaxDepth + 2)
                    return false;
            }
            at += close + 1;
        }
    }
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode(const Value& value, Format format) {
    if (!isRepresentable(value))
        return std::nullopt;
    const CNumericLocale cLocale;
    Node node(toNode(value));
    if (!node)
        return std::nullopt;
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(static_cast<plist_t>(node.get()), &out, &length);
    else
        plist_to_xml(static_cast<plist_t>(node.get()), &out, &length);
    if (!out)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(out),
                                    reinterpret_cast<std::uint8_t*>(out) + length);
    std::free(out);
    return bytes;
}

std::optional<Value> decode(std::span<const std::uint8_t> bytes, Format* format) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<uint32_t>(bytes.size());
    const CNumericLocale cLocale;
    plist_t raw = nullptr;
    const bool binary = plist_is_binary(data, length) != 0;
    if (binary) {
        if (!BinaryStructure(bytes).isAcceptable())
            return std::nullopt;
        plist_from_bin(data, length, &raw);
    } else {
        // The XML reader wants to see the whole document; keep it NUL-free and bounded.
        if (std::memchr(data, 0, length) != nullptr || !isAcceptableXml(std::string_view(data, length)))
            return std::nullopt;
        plist_from_xml(data, length, &raw);
    }
    Node node(raw);
    if (!node)
        return std::nullopt;
    auto value = fromNode(static_cast<plist_t>(node.get()), 0);
    if (value && format)
        *format = binary ? Format::Binary : Format::Xml;
    return value;
}

} // namespace vd::plist
