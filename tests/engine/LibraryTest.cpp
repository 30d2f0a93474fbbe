/*
 * Opens shared libraries by name at run time and looks functions up in them, using the installed
 * libcurl as the real example. Find fills a typed function pointer, after which ok() and error()
 * tell how the opening and the lookups went.
 */
#include "engine/Library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VersionFn = const char* (*)();

TEST(Library, OpensAtRunTimeAndNamesWhatIsMissing) {
    struct Case {
        const char* soname;
        const char* symbol;
        bool ok;
        const char* error;  // a part of the reason
    };
    const Case cases[] = {
        {"libcurl.so.4", "curl_version", true, ""},
        {"libcurl.so.4", "curl_no_such_call", false, "libcurl.so.4 has no curl_no_such_call"},
        {"libidlerpg-no-such-library.so.7", "f", false,
         "libidlerpg-no-such-library.so.7 cannot be loaded"},
    };
    for (const Case& c : cases) {
        engine::Library lib(c.soname);
        VersionFn f = nullptr;
        lib.Find(f, c.symbol);
        EXPECT_EQ(lib.ok(), c.ok) << c.soname << " " << c.symbol;
        EXPECT_EQ(f != nullptr, c.ok) << c.symbol;
        // An empty expected part is found in every string, so the successful case needs the
        // separate check that error() is empty.
        EXPECT_NE(lib.error().find(c.error), std::string::npos) << lib.error();
        if (c.ok) {
            EXPECT_TRUE(lib.error().empty()) << lib.error();
            EXPECT_EQ(std::string(f()).rfind("libcurl/", 0), 0u) << f();
        }
    }
}

TEST(Library, TheFirstMissingFunctionIsTheOneNamed) {
    engine::Library lib("libcurl.so.4");
    VersionFn a = nullptr, b = nullptr, c = nullptr;
    lib.Find(a, "curl_version");
    lib.Find(b, "curl_first_missing");
    // A later failure must not overwrite the first reason.
    lib.Find(c, "curl_second_missing");
    EXPECT_FALSE(lib.ok());
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(lib.error(), "libcurl.so.4 has no curl_first_missing");
}

}  // namespace
