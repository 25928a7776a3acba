// The engine's keyboard request over the shell's keyboard functions.
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"


namespace
{
const KeyboardFunctions* s_KeyboardFunctions = nullptr;
} // namespace

void SetKeyboardFunctions(const KeyboardFunctions* functions)
{
    s_KeyboardFunctions = functions;
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, unsigned keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure),
      m_Alert(alert), m_Placeholder(placeholder)
{
    if (s_KeyboardFunctions)
        s_KeyboardFunctions->show(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text.c_str(),
                                  m_Placeholder.c_str());
}

std::string KeyboardOnScreen::getText() const
{
    std::string text;
    if (s_KeyboardFunctions)
        s_KeyboardFunctions->getText(&text);
    return text;
}

void KeyboardOnScreen::setText(const std::string& text)
{
    if (s_KeyboardFunctions)
        s_KeyboardFunctions->setText(text.c_str());
}

bool KeyboardOnScreen::isActive() const
{
    return s_KeyboardFunctions && s_KeyboardFunctions->isActive();
}

void KeyboardOnScreen::setActive(bool active)
{
    if (!s_KeyboardFunctions)
        return;
    if (active)
        s_KeyboardFunctions->show(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, nullptr,
                                  m_Placeholder.c_str());
    else
        s_KeyboardFunctions->hide();
}

bool KeyboardOnScreen::isDone() const
{
    return s_KeyboardFunctions && s_KeyboardFunctions->isDone();
}

bool KeyboardOnScreen::wasCanceled() const
{
    return s_KeyboardFunctions && s_KeyboardFunctions->wasCanceled();
}

void KeyboardOnScreen::setInputHidden(bool hidden)
{
    if (s_KeyboardFunctions)
        s_KeyboardFunctions->setInputHidden(hidden);
}

void KeyboardOnScreen::Hide()
{
    if (s_KeyboardFunctions)
        s_KeyboardFunctions->hide();
}
