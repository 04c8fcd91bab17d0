#pragma once
// Numbers as the log prints them: the shortest decimal that reads back to the same value,
// whole numbers with one fractional zero ("32.0", "4.5"). Doubles at 64-bit precision, floats
// at 32-bit precision (1.3f prints "1.3", not "1.2999999523162842"). Magnitudes from 1e-4 up
// to below 1e16 print positionally, others with an exponent ("1e+16", "1e-05"); not-a-number
// prints "nan", infinities "inf" and "-inf".

#include <string>

namespace vd {

std::string formatDouble(double value);
std::string formatFloat(float value);

} // namespace vd
