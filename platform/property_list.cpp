#include "platform/property_list.h"

#include "platform/utf8.h"

#include <plist/plist.h>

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
        Array v;
        const uint32_t count = plist_array_get_size(node);
        v.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = fromNode(plist_array_get_item(node, i), depth + 1);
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

// libplist aborts the process (an assertion in its string and key getters) on a UTF-16
// string holding U+0000, which a damaged or hostile binary list can contain. Finds such
// strings, and refuses tables that do not fit the buffer, before libplist parses anything.
bool hasUnreadableStrings(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    const std::size_t size = bytes.size();
    if (size < kHeader + kTrailer)
        return false; // too short for libplist to read anything
    auto readBigEndian = [&](std::size_t at, std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v = (v << 8) | bytes[at + i];
        return v;
    };
    const std::size_t trailer = size - kTrailer;
    const std::size_t offsetSize = bytes[trailer + 6];
    const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
    const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || tableOffset > trailer ||
        objectCount > (trailer - tableOffset) / offsetSize)
        return true;
    for (std::uint64_t i = 0; i < objectCount; ++i) {
        const std::uint64_t object =
            readBigEndian(static_cast<std::size_t>(tableOffset + i * offsetSize), offsetSize);
        if (object >= trailer)
            return true;
        std::size_t at = static_cast<std::size_t>(object);
        const std::uint8_t marker = bytes[at++];
        if ((marker & 0xF0) != 0x60)
            continue;
        std::uint64_t units = marker & 0x0F;
        if (units == 0x0F) {
            if (at >= trailer || (bytes[at] & 0xF0) != 0x10 || (bytes[at] & 0x0F) > 3)
                return true;
            const std::size_t width = std::size_t{1} << (bytes[at] & 0x0F);
            if (trailer - at - 1 < width)
                return true;
            units = readBigEndian(at + 1, width);
            at += 1 + width;
        }
        if (units > (size - at) / 2)
            return true;
        for (std::uint64_t u = 0; u < units; ++u)
            if (bytes[at + 2 * u] == 0 && bytes[at + 2 * u + 1] == 0)
                return true;
    }
    return false;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode(const Value& value, Format format) {
    if (!isRepresentable(value))
        return std::nullopt;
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
    plist_t raw = nullptr;
    const bool binary = plist_is_binary(data, length) != 0;
    if (binary) {
        if (hasUnreadableStrings(bytes))
            return std::nullopt;
        plist_from_bin(data, length, &raw);
    } else {
        // The XML reader wants to see the whole document; keep it NUL-free and bounded.
        if (std::memchr(data, 0, length) != nullptr)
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
