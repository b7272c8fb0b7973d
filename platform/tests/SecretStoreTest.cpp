#include <gtest/gtest.h>

#include <cstdlib>

#include "secret/SecretStore.h"

TEST(SecretStore, StoreLookupClear)
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    if (!plat::StoreSecret("test-secret", "s3cr3t"))
        GTEST_SKIP() << "no Secret Service on the session bus";
    EXPECT_EQ(plat::LookupSecret("test-secret").value_or(""), "s3cr3t");
    EXPECT_TRUE(plat::StoreSecret("test-secret", "other"));
    EXPECT_EQ(plat::LookupSecret("test-secret").value_or(""), "other");
    EXPECT_TRUE(plat::ClearSecret("test-secret"));
    EXPECT_FALSE(plat::LookupSecret("test-secret"));
}
