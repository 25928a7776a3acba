// The services' JSON files.
#include "Platform/Services/JsonStore.h"

#include <filesystem>
#include <fstream>

#include "Runtime/Utilities/LogAssert.h"

namespace services
{
nlohmann::json ReadJsonStore(const std::string& path, const char* service)
{
    std::ifstream file(path);
    if (!file)
        return nlohmann::json::object();
    nlohmann::json value = nlohmann::json::parse(file, nullptr, false);
    if (value.is_discarded() || !value.is_object())
    {
        ErrorString(std::string(service) + ": the store '" + path + "' is damaged; it is read as empty");
        return nlohmann::json::object();
    }
    return value;
}

bool WriteJsonStore(const std::string& path, const nlohmann::json& value)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        if (!file)
            return false;
        file << value.dump(1);
        if (!file)
            return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}
} // namespace services
