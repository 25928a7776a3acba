// The errors and warnings of one shader: an ordered set (errors first, then by file, line, key and
// message) without duplicates.
#pragma once

#include <set>
#include <string>

class ShaderErrors
{
public:
    struct ShaderError
    {
        ShaderError(const std::string& message, const std::string& details, const std::string& file,
                    int orderingKey, int line, bool warning, bool programError)
            : message(message), details(details), file(file), orderingKey(orderingKey), line(line),
              warning(warning), programError(programError)
        {
        }

        // Details and the program-error flag take no part: entries differing only there are equal.
        bool operator<(const ShaderError& o) const;

        std::string message;
        std::string details;
        std::string file;
        int orderingKey;
        int line;
        bool warning;
        bool programError;
    };

    typedef std::set<ShaderError> ErrorSet;

    // Adds an entry unless an equal one is present (the earlier one is kept).
    void AddShaderError(const std::string& message, int line, bool warning, bool programError);
    // Removes every entry that did not come from compiling a device program.
    void ClearNonProgramErrors();
    bool HasErrors() const;

    const ErrorSet& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }
    size_t GetCount() const { return m_Errors.size(); }

private:
    ErrorSet m_Errors;
};
