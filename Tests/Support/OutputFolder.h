// Where a test program writes its output files: the one place every test asks, so none keeps a fallback of
// its own.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport
{
// The program's scratch folder, which the test entry point always names (VELTO_TEST_TMP, a folder of the
// process's own); outside it, GoogleTest's, else the working folder.
inline std::string OutputFolder()
{
    for (const char* name : {"VELTO_TEST_TMP", "TEST_TMPDIR"})
        if (const char* folder = std::getenv(name); folder != nullptr && folder[0] != '\0')
            return folder;
    return ".";
}
} // namespace testsupport
