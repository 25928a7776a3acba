// The services' JSON files.
#include "Platform/Services/JsonStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "Runtime/Utilities/LogAssert.h"

namespace services
{
namespace
{
// Deeper than any store the services write; copying and writing a value recurse once per level.
constexpr int kMaxStoreDepth = 64;

bool NestsTooDeep(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > kMaxStoreDepth)
            return true;
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}
} // namespace

nlohmann::json ReadJsonStore(const std::string& path, const char* service)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nlohmann::json::object();
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    nlohmann::json value = NestsTooDeep(text) ? nlohmann::json(nlohmann::json::value_t::discarded)
                                              : nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
    {
        ErrorString(std::string(service) + ": the store '" + path + "' is damaged; it is read as empty");
        return nlohmann::json::object();
    }
    return value;
}

std::string JsonStorePath(const std::string& documents, const char* service, const char* name)
{
    if (documents.empty())
        return std::string();
    return (std::filesystem::path(documents) / service / name).string();
}

bool WriteJsonStore(const std::string& path, const nlohmann::json& value)
{
    if (path.empty())
    {
        ErrorString("The services have no documents folder to keep their stores in; nothing was written");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // A file of this process's own: two players on one home wrote one temporary file over each other.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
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
