// The analytics stand-in: design events appended as JSON lines.
#include "Platform/Services/Analytics.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/Services/ServiceClock.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace services
{
namespace
{
// The float's shortest text read back as a double, so 0.1f is stored as 0.1, not 0.10000000149011612.
double FloatAsWritten(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text) - 1, value).ptr;
    *end = 0;
    return std::strtod(text, nullptr);
}
} // namespace

Analytics& Analytics::Get()
{
    static Analytics s_Analytics;
    return s_Analytics;
}

std::string Analytics::GetEventsPath() const
{
    const std::string folder = m_Folder.empty() ? systeminfo::GetPersistentDataPath() : m_Folder;
    return (std::filesystem::path(folder) / "Analytics" / "events.jsonl").string();
}

bool Analytics::NewDesignEvent(const std::string& eventId, std::optional<float> value)
{
    const int64_t now = m_Now >= 0 ? m_Now : PlatformClockSeconds();
    nlohmann::json line = {{"category", "design"}, {"event_id", eventId}, {"time", now}};
    if (value)
        line["value"] = FloatAsWritten(*value);
    const std::string path = GetEventsPath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::app);
    // Invalid UTF-8 in an identifier is replaced, not thrown: an event never takes the caller down.
    if (file)
        file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.flush();
    if (!file)
    {
        ErrorString("Analytics: the event '" + eventId + "' could not be written to '" + path + "'");
        return false;
    }
    return true;
}

void Analytics::Reset()
{
    m_Folder.clear();
    m_Now = -1;
}
} // namespace services
