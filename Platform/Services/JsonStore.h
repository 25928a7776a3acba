// The services' files: JSON objects read whole (a missing file is empty, a damaged one is logged and read
// as empty) and written beside and renamed, so a crash mid-write never leaves half a store.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace services
{
// `service` names the service in the logged error ("Game Center", "Store").
nlohmann::json ReadJsonStore(const std::string& path, const char* service);
bool WriteJsonStore(const std::string& path, const nlohmann::json& value);

// A member of a JSON object, or `fallback` when absent or of another type.
template<class T>
T JsonField(const nlohmann::json& object, const char* name, T fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(name);
    if (it == object.end())
        return fallback;
    try
    {
        return it->get<T>();
    }
    catch (const nlohmann::json::exception&)
    {
        return fallback;
    }
}
} // namespace services
