// PopUps: the stand-in for the platform's native message pop-ups. Each message is logged and kept in a
// list, oldest first, until the user answers it with one of its buttons (a click in a window); nothing else
// is shown.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace services
{
struct PopUpRecord
{
    std::string title;
    std::string message;
    // Left to right; a message has one, "OK". The first of several is the one that cancels.
    std::vector<std::string> buttons;
    // Hears which button answered (its index); may be empty.
    std::function<void(size_t button)> answered;
};

// Logs "Pop-up: TITLE / MESSAGE" and keeps the message up, with its one button "OK".
void ShowPopUp(const std::string& title, const std::string& message);
// The same with buttons of its own (at least one); `answered` hears the one the user chose.
void ShowQuestion(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  std::function<void(size_t button)> answered);
// The messages up now, oldest first.
const std::vector<PopUpRecord>& PopUps();
// The oldest message is answered with `button` and goes (logged "Pop-up: answered BUTTON"); false when
// none was up or it has no such button.
bool AnswerPopUp(size_t button);
// The oldest message goes as its first button answers it; false when none was up.
bool DismissPopUp();
// Every message shown since start-up or the last reset, answered or not (tests).
const std::vector<PopUpRecord>& PopUpHistory();
// Back to the start-up state (tests).
void ResetPopUps();
} // namespace services
