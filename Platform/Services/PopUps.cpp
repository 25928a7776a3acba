// The native message pop-ups' stand-in: a list of messages up and a record of every one shown.
#include "Platform/Services/PopUps.h"

#include "Runtime/Utilities/LogAssert.h"

namespace services
{
namespace
{
std::vector<PopUpRecord> s_Up;
std::vector<PopUpRecord> s_History;
} // namespace

void ShowPopUp(const std::string& title, const std::string& message)
{
    LogString("Pop-up: " + title + " / " + message);
    s_Up.push_back({title, message});
    s_History.push_back({title, message});
}

const std::vector<PopUpRecord>& PopUps() { return s_Up; }

bool DismissPopUp()
{
    if (s_Up.empty())
        return false;
    s_Up.erase(s_Up.begin());
    return true;
}

const std::vector<PopUpRecord>& PopUpHistory() { return s_History; }

void ResetPopUps()
{
    s_Up.clear();
    s_History.clear();
}
} // namespace services
