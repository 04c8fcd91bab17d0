#pragma once
// Property-list values and their binary and XML encodings. Dictionaries keep their keys
// sorted, so equal content always encodes to equal bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vd::plist {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;
using Data = std::vector<std::uint8_t>;

// Seconds since 2001-01-01T00:00:00Z, the reference date of property lists.
struct Date {
    double secondsSinceReferenceDate = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

class Value {
public:
    using Storage = std::variant<bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary>;

    Value() : storage_(Dictionary{}) {}
    Value(bool v) : storage_(v) {}
    Value(int v) : storage_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(Data v) : storage_(std::move(v)) {}
    Value(Date v) : storage_(v) {}
    Value(Array v) : storage_(std::move(v)) {}
    Value(Dictionary v) : storage_(std::move(v)) {}

    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asReal() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Data* asData() const { return std::get_if<Data>(&storage_); }
    const Date* asDate() const { return std::get_if<Date>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }
    Array* asArray() { return std::get_if<Array>(&storage_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&storage_); }

    // The value of `key` when this is a dictionary holding it.
    const Value* find(const std::string& key) const;

    const Storage& storage() const { return storage_; }
    friend bool operator==(const Value& a, const Value& b) { return a.storage_ == b.storage_; }

private:
    Storage storage_;
};

enum class Format { Binary, Xml };

// Binary is the version 1.0 ("bplist00") layout. Nothing when the value cannot be
// represented (a string or key that is not UTF-8, a date more than 2^31 seconds from the
// reference date) or the encoder fails.
std::optional<std::vector<std::uint8_t>> encode(const Value& value, Format format);

// Reads either format (detected from the bytes). Nothing for anything that is not a
// well-formed property list or holds what encode cannot represent. `format`, when given,
// receives the format found.
std::optional<Value> decode(std::span<const std::uint8_t> bytes, Format* format = nullptr);

} // namespace vd::plist
