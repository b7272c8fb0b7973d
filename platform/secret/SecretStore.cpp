#include "secret/SecretStore.h"

#include <libsecret/secret.h>

namespace plat {
namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.tav.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

} // namespace

bool StoreSecret(const std::string& name, const std::string& value)
{
    GError* error = nullptr;
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("tav " + name).c_str(),
                                             value.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return ok;
}

std::optional<std::string> LookupSecret(const std::string& name)
{
    GError* error = nullptr;
    gchar* pw = secret_password_lookup_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!pw)
        return std::nullopt;
    std::string v(pw);
    secret_password_free(pw);
    return v;
}

bool ClearSecret(const std::string& name)
{
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace plat
