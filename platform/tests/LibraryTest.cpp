/*
 * Loads small test modules through plat::Library, from paths the build supplies as macros, and
 * checks symbol lookup, error codes and two objects sharing one module.
 */
#include <gtest/gtest.h>

#include "module/Library.h"

TEST(Library, OpensByPathAndFindsExports)
{
    plat::Library lib;
    ASSERT_TRUE(lib.Open(TESTMOD_PATH)) << lib.LastErrorText();
    auto value = reinterpret_cast<int (*)()>(lib.Symbol("testmod_Value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    EXPECT_NE(lib.Symbol("testmod_Init"), nullptr);
}

TEST(Library, ErrorCodes)
{
    plat::Library missing;
    EXPECT_FALSE(missing.Open("/nonexistent/libnothing.so"));
    EXPECT_EQ(missing.LastError(), plat::Library::kErrorNotLoaded);
    EXPECT_FALSE(missing.LastErrorText().empty());
    EXPECT_EQ(missing.Symbol("x"), nullptr);

    // This module does load, which sets a missing export apart from a failed open.
    plat::Library noInit;
    ASSERT_TRUE(noInit.Open(TESTMOD_NOINIT_PATH));
    EXPECT_EQ(noInit.Symbol("testmod_Init"), nullptr);
    EXPECT_EQ(noInit.LastError(), plat::Library::kErrorNoExport);
}

TEST(Library, SamePathTwiceIsOneInstance)
{
    plat::Library a, b;
    ASSERT_TRUE(a.Open(TESTMOD_PATH));
    ASSERT_TRUE(b.Open(TESTMOD_PATH));
    EXPECT_EQ(a.Handle(), b.Handle());
    EXPECT_EQ(a.Symbol("testmod_Value"), b.Symbol("testmod_Value"));
    // Gives up only a's hold: b must still find its symbol after both calls.
    a.Close();
    a.Close(); // closing twice is harmless
    EXPECT_NE(b.Symbol("testmod_Value"), nullptr);
}
