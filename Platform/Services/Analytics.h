// Analytics: the stand-in for the analytics service the game's kit reports to. Each event is appended
// as one JSON line to Documents/Analytics/events.jsonl, where tests and people read them; nothing is
// sent anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace services
{
class Analytics
{
public:
    static Analytics& Get();

    // Where the events file lives; until called, the player's persistent data folder.
    void Configure(const std::string& documentsFolder) { m_Folder = documentsFolder; }
    std::string GetEventsPath() const;
    // The time events are stamped with (seconds since 1970); unless set, the platform clock's date (the
    // system's, or a virtual clock's in a run on virtual time).
    void SetNow(int64_t secondsSince1970) { m_Now = secondsSince1970; }

    // A design event: an identifier ("Button:OnRate") and an optional value. False (logged) when the
    // line could not be written.
    bool NewDesignEvent(const std::string& eventId, std::optional<float> value = std::nullopt);

    // Back to the start-up state (tests).
    void Reset();

private:
    std::string m_Folder;
    int64_t m_Now = -1;
};
} // namespace services
