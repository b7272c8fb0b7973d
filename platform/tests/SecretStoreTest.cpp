/*
 * Checks that a named secret can be stored, read, replaced and cleared, both with a Secret Service
 * and without one. The first test skips itself where no service answers; the second hides the bus
 * address, so it needs none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(SecretStore, WithoutASecretServiceKeptInMemoryForTheSession)
{
    // No session bus: no Secret Service can be reached.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the pointer from getenv may not outlive the unsetenv below.
    const std::string saved = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // False does not mean lost: the secret will not outlast the session, but the lookup still
    // finds it.
    EXPECT_FALSE(plat::StoreSecret("memory-secret", "t0ken")) << "reported as stored for good";
    EXPECT_EQ(plat::LookupSecret("memory-secret").value_or(""), "t0ken");
    plat::StoreSecret("memory-secret", "newer");
    EXPECT_EQ(plat::LookupSecret("memory-secret").value_or(""), "newer");
    EXPECT_TRUE(plat::ClearSecret("memory-secret"));
    EXPECT_FALSE(plat::LookupSecret("memory-secret"));
    // Put back for whatever runs later in this process, and left unset if it was unset before.
    if (bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}
