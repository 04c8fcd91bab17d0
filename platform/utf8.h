#pragma once
// UTF-8, as every text in the project is held: reading one scalar, writing one, and checking a
// whole text. Well-formed means no stray or missing continuation bytes, no overlong forms, no
// surrogates and nothing past U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace vd::utf8 {

// The length of the well-formed sequence at the start of `bytes`, with its scalar in
// `scalar`; 0 when it is malformed or `bytes` is empty (`scalar` is then unchanged).
std::size_t decodeOne(std::string_view bytes, char32_t& scalar);

// Appends the UTF-8 form of `scalar` (a Unicode scalar value).
void append(std::string& out, char32_t scalar);

// Whether all of `text` is well-formed.
bool isValid(std::string_view text);

} // namespace vd::utf8
