/*
 * Keeps named secrets in the desktop's Secret Service through libsecret, with a map in memory as
 * the fallback. A name is looked up in the map first, so StoreSecret and ClearSecret must keep the
 * map in step with the service. The libsecret calls are synchronous and block the calling thread
 * until the service answers.
 */
#include "secret/SecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace plat {
namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.tav.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Without a session bus there is no Secret Service; asking would start a bus
// of its own through X11.
bool HaveSessionBus()
{
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

// Secrets the Secret Service did not take, for the rest of the session.
std::mutex gMemoryLock;
// Callers hold gMemoryLock for as long as they use the returned map or an iterator into it.
std::map<std::string, std::string>& Memory()
{
    static std::map<std::string, std::string> kept;
    return kept;
}

void Remember(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(gMemoryLock);
    Memory()[name] = value;
}

void Forget(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gMemoryLock);
    Memory().erase(name);
}

std::optional<std::string> Remembered(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gMemoryLock);
    auto it = Memory().find(name);
    if (it == Memory().end())
        return std::nullopt;
    return it->second;
}

bool StoreInService(const std::string& name, const std::string& value)
{
    if (!HaveSessionBus())
        return false;
    GError* error = nullptr;
    // The attribute list after the error pointer ends with nullptr, and its "name" key must match
    // the one declared in the schema.
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("tav " + name).c_str(),
                                             value.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return ok;
}

} // namespace

bool StoreSecret(const std::string& name, const std::string& value)
{
    if (StoreInService(name, value)) {
        // An older value left in memory would hide the one just stored, since LookupSecret reads
        // memory first.
        Forget(name);
        return true;
    }
    // The value in memory now also takes precedence over an older one the service may still hold
    // under this name.
    Remember(name, value);
    return false;
}

std::optional<std::string> LookupSecret(const std::string& name)
{
    if (auto kept = Remembered(name))
        return kept;
    if (!HaveSessionBus())
        return std::nullopt;
    GError* error = nullptr;
    gchar* pw = secret_password_lookup_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    // No password and no error means that the service has no such secret.
    if (!pw)
        return std::nullopt;
    std::string v(pw);
    secret_password_free(pw);
    return v;
}

bool ClearSecret(const std::string& name)
{
    Forget(name);
    if (!HaveSessionBus())
        return true; // kept nowhere now
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    // Only an error counts as failure: clearing a name that was not stored still gives true, so
    // the call's own result is not used.
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace plat
