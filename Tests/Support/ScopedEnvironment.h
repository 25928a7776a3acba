// An environment variable set (or unset) for a scope and put back as it was when the scope ends, however it
// ends: the test programs' guard fails a test that leaves the environment changed.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
class ScopedEnvironmentVariable
{
public:
    // A null value unsets the variable for the scope.
    ScopedEnvironmentVariable(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        Set(value);
    }
    ~ScopedEnvironmentVariable() { m_Old ? setenv(m_Name.c_str(), m_Old->c_str(), 1) : unsetenv(m_Name.c_str()); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    // A new value within the same scope; the one from before the scope still comes back.
    void Set(const char* value) { value ? setenv(m_Name.c_str(), value, 1) : unsetenv(m_Name.c_str()); }

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
} // namespace testsupport
