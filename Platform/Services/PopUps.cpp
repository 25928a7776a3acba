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
    ShowQuestion(title, message, {"OK"}, nullptr);
}

void ShowQuestion(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  std::function<void(size_t)> answered)
{
    if (buttons.empty())
        buttons.push_back("OK");
    LogString("Pop-up: " + title + " / " + message);
    PopUpRecord record{title, message, std::move(buttons), std::move(answered)};
    s_History.push_back(record);
    s_Up.push_back(std::move(record));
}

const std::vector<PopUpRecord>& PopUps() { return s_Up; }

bool AnswerPopUp(size_t button)
{
    if (s_Up.empty() || button >= s_Up.front().buttons.size())
        return false;
    // Off the list before its listener runs: an answer may show the next message.
    PopUpRecord answered = std::move(s_Up.front());
    s_Up.erase(s_Up.begin());
    if (answered.buttons.size() > 1)
        LogString("Pop-up: answered " + answered.buttons[button]);
    if (answered.answered)
        answered.answered(button);
    return true;
}

bool DismissPopUp() { return AnswerPopUp(0); }

const std::vector<PopUpRecord>& PopUpHistory() { return s_History; }

void ResetPopUps()
{
    s_Up.clear();
    s_History.clear();
}
} // namespace services
