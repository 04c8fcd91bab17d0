#pragma once
// Runs a test under a process locale such as a user in another country has (the toolkit sets
// the locale from the environment the same way), and puts the "C" locale back afterwards.
// "ru_RU.UTF-8" writes numbers with a decimal comma; scripts/setup.sh generates it.

#include <clocale>
#include <string>

namespace vd::test {

constexpr const char* kCommaDecimalLocale = "ru_RU.UTF-8";

class ScopedLocale {
  public:
    explicit ScopedLocale(const char* name) : isActive_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed (the test then cannot show anything).
    bool isActive() const { return isActive_; }
    // Whether the C library now writes a decimal comma, as the locale should make it.
    static bool writesDecimalComma() { return std::string(std::localeconv()->decimal_point) == ","; }

  private:
    bool isActive_;
};

} // namespace vd::test
