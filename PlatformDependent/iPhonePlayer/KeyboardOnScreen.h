// The engine's keyboard request: one per script keyboard object, all driving the shell's one keyboard.
#pragma once

#include <string>

// The shell's keyboard functions, installed by the shell at start; without them there is no keyboard
// (nothing shows, every state reads false, the text reads empty).
struct KeyboardFunctions
{
    void (*show)(unsigned keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                 const char* placeholder);
    void (*hide)();
    void (*setText)(const char* text);
    void (*getText)(std::string* text);
    bool (*isActive)();
    bool (*isDone)();
    bool (*wasCanceled)();
    void (*setInputHidden)(bool hidden);
};
// Null removes them. The table must outlive its use.
void SetKeyboardFunctions(const KeyboardFunctions* functions);

class KeyboardOnScreen
{
public:
    // Shows the keyboard with the text and settings.
    KeyboardOnScreen(const std::string& text, unsigned keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const std::string& placeholder);
    // Leaves the shell's keyboard as it is.
    ~KeyboardOnScreen() = default;

    std::string getText() const;
    void setText(const std::string& text);
    bool isActive() const;
    // True reopens with the stored settings and an empty editor; false ends the request.
    void setActive(bool active);
    bool isDone() const;
    bool wasCanceled() const;
    static void setInputHidden(bool hidden);
    // Ends any request; a level load starts with it.
    static void Hide();

private:
    unsigned m_KeyboardType;
    bool m_Autocorrection, m_Multiline, m_Secure, m_Alert;
    std::string m_Placeholder;
};
