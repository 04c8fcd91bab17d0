/*
 * Reads, writes and checks UTF-8 one scalar value at a time. decodeOne reads the sequence length
 * and payload bits from the lead byte, adds six bits from each continuation byte, then rejects
 * overlong forms, surrogates and values past U+10FFFF. isValid walks a text by decoding and
 * dropping each decoded prefix in turn.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace vd::utf8 {

std::size_t decodeOne(std::string_view bytes, char32_t& scalar) {
    if (bytes.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Leads 0x80 to 0xC1 and 0xF5 to 0xFF reach the final else: continuation bytes cannot start a
    // sequence, and 0xC0 or 0xC1 could only begin overlong two-byte forms.
    if (lead < 0x80) {
        scalar = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // For example, C3 A9 starts at 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // The lead ranges alone let E0 80 80 through; its value 0 is below 0x800, so the overlong form
    // is rejected here.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    scalar = value;
    return length;
}

void append(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

bool isValid(std::string_view text) {
    while (!text.empty()) {
        char32_t scalar = 0;
        const std::size_t length = decodeOne(text, scalar);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    // An empty text counts as valid.
    return true;
}

} // namespace vd::utf8
