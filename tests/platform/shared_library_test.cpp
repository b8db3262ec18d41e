// Libraries opened when first needed: functions found by name and typed by their declaration,
// and a missing library or function named in the reason instead of failing the program.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(SharedLibrary, FindsFunctionsAndNamesWhatIsMissing) {
    struct Case {
        const char* library;
        const char* function;
        const char* reason;  // a part of error(); nullptr: ok
    };
    const Case cases[] = {
        {"libm.so.6", "cos", nullptr},
        {"libm.so.6", "no_such_function_anywhere",
         "libm.so.6: no function no_such_function_anywhere"},
        {"libringhold-not-installed.so.3", "cos", "libringhold-not-installed.so.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.function);
        SharedLibrary lib(c.library);
        double (*fn)(double) = nullptr;
        lib.Bind(fn, c.function);
        if (!c.reason) {
            ASSERT_TRUE(lib.ok()) << lib.error();
            ASSERT_NE(fn, nullptr);
            EXPECT_EQ(fn(0.0), 1.0);
            EXPECT_EQ(fn(M_PI), std::cos(M_PI));
        } else {
            EXPECT_FALSE(lib.ok());
            EXPECT_EQ(fn, nullptr);
            EXPECT_NE(lib.error().find(c.reason), std::string::npos) << lib.error();
        }
    }
}

// A later function found does not hide an earlier one that was missing.
TEST(SharedLibrary, TheFirstMissingFunctionStaysTheReason) {
    SharedLibrary lib("libm.so.6");
    double (*missing)(double) = nullptr;
    double (*found)(double) = nullptr;
    lib.Bind(missing, "no_such_function_anywhere");
    lib.Bind(found, "sin");
    EXPECT_FALSE(lib.ok());
    EXPECT_NE(found, nullptr);
    EXPECT_NE(lib.error().find("no_such_function_anywhere"), std::string::npos) << lib.error();
}
