// The property-list reader over arbitrary bytes; whatever it accepts can be written in
// either format and read back as the same value (values of up to kRoundTripCost; the reader
// accepts far larger ones, up to its bounds, and the largest it accepts are written and read
// back in the platform tests: under the sanitizers a round trip of one takes libplist's writer
// many seconds of reallocation, half a second without). Dates are the one exception (the program
// stores none): the XML form keeps whole seconds, and libplist reads the fraction of a date
// before the reference date with the wrong sign, so a date may come back up to 2 s off.

#include "fuzz/support/fuzz_host.h"
#include "platform/property_list.h"

#include <cstddef>
#include <cstdint>

using namespace vd;

namespace {

constexpr std::size_t kRoundTripCost = 1u << 16; // values, plus bytes of text and data / 64

// The cost of writing `value`, counted until it passes `limit`.
std::size_t costOf(const plist::Value& value, std::size_t limit) {
    std::size_t cost = 1;
    if (const auto* text = value.asString())
        cost += text->size() / 64;
    else if (const auto* data = value.asData())
        cost += data->size() / 64;
    else if (const auto* array = value.asArray())
        for (const auto& item : *array) {
            if (cost > limit)
                break;
            cost += costOf(item, limit);
        }
    else if (const auto* dictionary = value.asDictionary())
        for (const auto& [key, item] : *dictionary) {
            if (cost > limit)
                break;
            cost += 1 + key.size() / 64 + costOf(item, limit);
        }
    return cost;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plist::Format format = plist::Format::Binary;
    const auto value = plist::decode(std::span(data, size), &format);
    if (!value || costOf(*value, kRoundTripCost) > kRoundTripCost)
        return 0;
    for (const plist::Format written : {plist::Format::Binary, plist::Format::Xml}) {
        const auto bytes = plist::encode(*value, written);
        FUZZ_CHECK(bytes);
        plist::Format read = written == plist::Format::Binary ? plist::Format::Xml : plist::Format::Binary;
        const auto back = plist::decode(*bytes, &read);
        FUZZ_CHECK(back);
        FUZZ_CHECK(read == written);
        FUZZ_CHECK(fuzz::samePropertyList(*back, *value, 2.0));
    }
    return 0;
}
