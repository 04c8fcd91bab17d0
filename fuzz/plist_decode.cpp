// The property-list reader over arbitrary bytes; whatever it accepts can be written in
// either format and read back as the same value (values cheap enough to write for every input;
// see fuzz::isCheapToWrite). Dates are the one exception (the program
// stores none): the XML form keeps whole seconds, and libplist reads the fraction of a date
// before the reference date with the wrong sign, so a date may come back up to 2 s off.

#include "fuzz/support/fuzz_host.h"
#include "platform/property_list.h"

#include <cstddef>
#include <cstdint>

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plist::Format format = plist::Format::Binary;
    const auto value = plist::decode(std::span(data, size), &format);
    if (!value || !fuzz::isCheapToWrite(*value))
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
