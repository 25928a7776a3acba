// The parse context: template stack, error reporting and token text blocks.
#include "External/tintforge/Library/ParseContext.h"

#include <cstdlib>
#include <cstring>

#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintforge
{
// Token text and render-state templates are both handed out and given back in pairs here. Each
// block from Copy raises the outstanding count and Free lowers it, so TakeText has to be the last
// use of its block. Pushing and popping need a template already on the stack.
char* ParserStringAllocator::Copy(const char* text, size_t length)
{
    char* block = static_cast<char*>(std::malloc(length + 1));
    if (!block)
        return nullptr;
    if (length > 0)
        std::memcpy(block, text, length);
    // Even a zero-length copy gets its own block, so null means failure only.
    block[length] = 0;
    ++m_Outstanding;
    return block;
}

void ParserStringAllocator::Free(char* block)
{
    if (!block)
        return;
    std::free(block);
    --m_Outstanding;
}

ParseContext::ParseContext() = default;

ParseContext::~ParseContext()
{
    TearDownLexer(*this);
}

void ParseContext::PushShaderState()
{
    stateStack.push_back(std::make_unique<ParserShaderState>(Top()));
}

void ParseContext::PopShaderState()
{
    stateStack.pop_back();
}

void ParseContext::ReportParseError(const char* message)
{
    if (errors)
        errors->AddShaderError(Format("Parse error: %s", message), line, false, false);
}

std::string ParseContext::TakeText(char* block)
{
    if (!block)
        return std::string();
    std::string text(block);
    strings.Free(block);
    return text;
}
} // namespace Tintforge
