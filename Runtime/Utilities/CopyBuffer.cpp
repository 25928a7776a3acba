// The process-wide copy buffer.
#include "Runtime/Utilities/CopyBuffer.h"

namespace
{
std::string& CopyBufferText()
{
    static std::string s_Text;
    return s_Text;
}
} // namespace

std::string GetCopyBuffer()
{
    return CopyBufferText();
}

void SetCopyBuffer(const std::string& text)
{
    CopyBufferText() = text;
}
