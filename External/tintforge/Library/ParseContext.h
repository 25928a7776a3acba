// The state of one Tintforge parse, handed to the scanner and the parser: the shader being filled,
// the error list, the template stack, the current pass's programs and the token text blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "External/tintforge/Library/ParserShader.h"

class ShaderErrors;

namespace Tintforge
{
// Hands out the text blocks of tokens; the action that consumes a token gives its block back, so a
// finished parse has none outstanding.
class ParserStringAllocator
{
public:
    ParserStringAllocator() = default;
    ParserStringAllocator(const ParserStringAllocator&) = delete;
    ParserStringAllocator& operator=(const ParserStringAllocator&) = delete;

    // A NUL-terminated copy of length bytes; null when memory runs out.
    char* Copy(const char* text, size_t length);
    void Free(char* block);
    size_t GetOutstanding() const { return m_Outstanding; }

private:
    size_t m_Outstanding = 0;
};

struct ParseContext
{
    ParseContext();
    ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    ParserShaderState& Top() { return *stateStack.back(); }
    // Pushes a deep copy of the current template.
    void PushShaderState();
    void PopShaderState();
    // Records "Parse error: <message>" at the current line.
    void ReportParseError(const char* message);
    std::string TakeText(char* block); // copies a token text and gives its block back

    std::unique_ptr<ParserShader> shader;
    ShaderErrors* errors = nullptr;
    int renderer = 0;
    ParserStringAllocator strings;
    std::vector<std::unique_ptr<ParserShaderState>> stateStack;
    std::unique_ptr<ParserProgram> passPrograms[kShaderTypeCount];
    std::unique_ptr<ParserSubProgram> subProgram; // the SubProgram being read, null when skipped
    bool skipSubProgram = false;

    // Scanner state.
    void* scanner = nullptr;
    char* scanBuffer = nullptr;
    int line = 1;
};

// Creates the scanner over a private copy of the text; false (with the error recorded) when memory
// runs out.
bool SetupLexer(ParseContext& ctx, const char* text, size_t length);
void TearDownLexer(ParseContext& ctx);
// Runs the grammar over the scanner's tokens: 0 complete, 1 syntax error, 2 memory exhausted.
int RunShaderParser(ParseContext& ctx);

// One token as the scanner produced it: kind (a character or a parser token number), its value
// and the line current after it was read.
struct ScannedToken
{
    int kind;
    int intValue;
    float floatValue;
    std::string text;
    int line;
};
// Scans a whole text into tokens (the mode rules apply as in a parse); used to check the scanner.
std::vector<ScannedToken> ScanShaderTokens(const char* text, size_t length, ShaderErrors& errors);

// Test seam: the scanner's allocations fail once this many more have succeeded (-1: never fail).
void SetScannerAllocationFailureAfter(int allocations);
} // namespace Tintforge
