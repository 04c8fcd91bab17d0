#pragma once
// Cursor theme files made by hand, as Xcursor writes them (little-endian fields): header, table
// of contents, one image chunk per frame. A frame may be written without its pixels (the file
// ends after its header), to make a file that announces more than it holds.

#include <cstdint>
#include <string>
#include <vector>

namespace vd::test {

struct CursorFileFrame {
    std::uint32_t nominal;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pixel = 0xff102030;
    bool withPixels = true; // false: the header only (the file ends there)
};

inline void put(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A cursor file as Xcursor writes one: header, table of contents, one image chunk per frame.
inline std::string cursorFile(const std::vector<CursorFileFrame>& frames) {
    std::string out = "Xcur";
    put(out, 16);
    put(out, 0x10000);
    put(out, static_cast<std::uint32_t>(frames.size()));
    std::uint64_t position = 16 + 12 * frames.size();
    for (const auto& frame : frames) {
        put(out, 0xfffd0002);
        put(out, frame.nominal);
        put(out, static_cast<std::uint32_t>(position));
        position += 36 + (frame.withPixels ? std::uint64_t{frame.width} * frame.height * 4 : 0);
    }
    for (const auto& frame : frames) {
        for (const std::uint32_t field :
             {36u, 0xfffd0002u, frame.nominal, 1u, frame.width, frame.height, 0u, 0u, 50u})
            put(out, field);
        if (frame.withPixels)
            for (std::uint64_t i = 0; i < std::uint64_t{frame.width} * frame.height; ++i)
                put(out, frame.pixel);
    }
    return out;
}

} // namespace vd::test
