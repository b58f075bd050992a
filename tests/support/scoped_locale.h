// Sets LC_ALL for one scope, as a host toolkit that follows the user's locale does.
#pragma once

#include <clocale>
#include <string>

#include "test_paths.h"

namespace tracemill::test {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        const char* old = std::setlocale(LC_ALL, nullptr);
        old_ = old ? old : "C";
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    // false when the locale is not installed (scripts/setup installs every locale).
    bool active() const { return active_; }

private:
    std::string old_;
    bool active_ = false;
};

} // namespace tracemill::test

// Sets the German locale (decimal comma) for the rest of the scope; skips the test when it is
// not installed, fails instead under CI=true (scripts/setup installs locales-all).
#define TM_USE_GERMAN_LOCALE(guard)                                                             \
    ::tracemill::test::ScopedLocale guard("de_DE.UTF-8");                                       \
    if (!guard.active()) {                                                                      \
        if (::tracemill::test::runningInCi()) FAIL() << "locale de_DE.UTF-8 missing under CI"; \
        GTEST_SKIP() << "locale de_DE.UTF-8 not installed";                                     \
    }
