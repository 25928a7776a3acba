// PopUps: the stand-in for the platform's native message pop-ups. Each message is logged and kept in a
// list, oldest first, until the user dismisses it (a click in a window); nothing else is shown.
#pragma once

#include <string>
#include <vector>

namespace services
{
struct PopUpRecord
{
    std::string title;
    std::string message;
};

// Logs "Pop-up: TITLE / MESSAGE" and keeps the message up.
void ShowPopUp(const std::string& title, const std::string& message);
// The messages up now, oldest first.
const std::vector<PopUpRecord>& PopUps();
// The oldest message goes; false when none was up.
bool DismissPopUp();
// Every message shown since start-up or the last reset, dismissed or not (tests).
const std::vector<PopUpRecord>& PopUpHistory();
// Back to the start-up state (tests).
void ResetPopUps();
} // namespace services
