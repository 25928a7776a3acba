// Parses every shader text of the corpus folder and compares the parsed model and the error list
// with the expected text next to it. A first line "// renderer N" picks the renderer kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "Tests/External/tintforge/ParsedShaderDump.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::filesystem::path CorpusFolder()
{
    const char* env = std::getenv("VELTO_SOURCE_DIR");
    const std::filesystem::path root = env ? env : VELTO_SOURCE_DIR;
    return root / "Tests/External/tintforge/corpus";
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int RendererOf(const std::string& text)
{
    const std::string marker = "// renderer ";
    if (text.compare(0, marker.size(), marker) == 0)
        return std::atoi(text.c_str() + marker.size());
    return kGfxRendererOpenGLES30;
}
} // namespace

TEST(ShaderCorpus, EveryTextParsesToItsExpectedModel)
{
    std::vector<std::filesystem::path> texts;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(CorpusFolder()))
        if (e.path().extension() == ".shader")
            texts.push_back(e.path());
    std::sort(texts.begin(), texts.end());
    ASSERT_FALSE(texts.empty());

    for (const std::filesystem::path& path : texts)
    {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadFile(path);
        // Keyword bits depend on registration order; start each text from the built-ins alone.
        keywords::Cleanup();
        ShaderErrors errors;
        LogCapture log;
        std::unique_ptr<Tintforge::ParserShader> shader =
            Tintforge::PreParseShader(text.data(), text.size(), RendererOf(text), errors);
        const std::string actual =
            (shader ? DumpParsedShader(*shader) : std::string("no shader\n")) + "errors:\n" + DumpShaderErrors(errors);
        std::filesystem::path expectedPath = path;
        expectedPath.replace_extension(".expected");
        EXPECT_EQ(ReadFile(expectedPath), actual);
        EXPECT_EQ(0u, log.Count()) << log.All();
    }
}
