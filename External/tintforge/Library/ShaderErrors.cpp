// Ordering, insertion and clearing of shader error entries.
#include "External/tintforge/Library/ShaderErrors.h"

// Orders errors ahead of warnings, then by file, line, ordering key and message. programError
// plays no part in the order; it only decides what ClearNonProgramErrors keeps. HasErrors ignores
// warnings.
bool ShaderErrors::ShaderError::operator<(const ShaderError& o) const
{
    if (warning != o.warning)
        return !warning;
    if (file != o.file)
        return file < o.file;
    if (line != o.line)
        return line < o.line;
    if (orderingKey != o.orderingKey)
        return orderingKey < o.orderingKey;
    return message < o.message;
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, bool programError)
{
    m_Errors.insert(ShaderError(message, std::string(), std::string(), -1, line, warning, programError));
}

void ShaderErrors::ClearNonProgramErrors()
{
    for (ErrorSet::iterator it = m_Errors.begin(); it != m_Errors.end();)
    {
        // erase returns the next entry; stepping on from an erased iterator would be invalid.
        if (!it->programError)
            it = m_Errors.erase(it);
        else
            ++it;
    }
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& e : m_Errors)
        if (!e.warning)
            return true;
    return false;
}
