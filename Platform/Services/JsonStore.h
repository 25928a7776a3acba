// The services' files: JSON objects read whole (a missing file is empty, a damaged one is logged and read
// as empty) and written beside and renamed, so a crash mid-write never leaves half a store.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace services
{
// `service` names the service in the logged error ("Game Center", "Store").
nlohmann::json ReadJsonStore(const std::string& path, const char* service);
bool WriteJsonStore(const std::string& path, const nlohmann::json& value);
// `documents`/`service`/`name`, or empty without a documents folder: a store is never read from or
// written to whatever folder the process happens to run in. An empty path reads as a missing store and
// refuses a write.
std::string JsonStorePath(const std::string& documents, const char* service, const char* name);

// A member of a JSON object, or `fallback` when absent, of another type or, for an integer, a number out
// of the type's range (a fraction is cut towards zero).
template<class T>
T JsonField(const nlohmann::json& object, const char* name, T fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(name);
    if (it == object.end())
        return fallback;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    {
        if (it->is_number_float())
        {
            const double value = it->get<double>();
            const double low = double(std::numeric_limits<T>::min());
            const double high = double(std::numeric_limits<T>::max()) + 1.0;
            return value >= low && value < high ? static_cast<T>(value) : fallback;
        }
        if (it->is_number_unsigned())
        {
            const uint64_t value = it->get<uint64_t>();
            return std::in_range<T>(value) ? static_cast<T>(value) : fallback;
        }
        if (it->is_number_integer())
        {
            const int64_t value = it->get<int64_t>();
            return std::in_range<T>(value) ? static_cast<T>(value) : fallback;
        }
        return fallback;
    }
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
