#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Utilities/HardwareInfoReport.h"

namespace
{
TEST(HardwareInfoReport, EscapesReservedAndOutsideBytesOnly)
{
    EXPECT_EQ("Intel+Core%2fi7%40%26%3d%25%2b~-_.abc%0a%c3%a9", EscapeFieldString("Intel Core/i7@&=%+~-_.abc\n\xc3\xa9"));
    EXPECT_EQ("plain-1.0.0f1", EscapeFieldString("plain-1.0.0f1"));
}

TEST(HardwareInfoReport, CleansTheDriverFromTheVersionOnlyPastItsStart)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* cleaned;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6 ", "Mesa 22.3.6 ", "OpenGL ES 3.2"},
        {"OpenGL ES 3.2 DRV", "DRV", "OpenGL ES 3.2"},
        {"DRV OpenGL ES", "DRV", "DRV OpenGL ES"},
        {"xDRV", "DRV", "xDRV"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "other", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cleaned, CleanGraphicsVersion(c.version, c.driver)) << c.version;
}

TEST(HardwareInfoReport, BodyParsesIntoTheFieldsAndOutsideTextAddsNone)
{
    HardwareInfo info;
    info.os = "Linux 6.1";
    info.cpu = "Some CPU @ 3GHz";
    info.gfxName = "llvmpipe/LLVM";
    info.gfxVendor = "Mesa";
    info.gfxVersion = "OpenGL ES 3.2 DRV";
    info.gfxDriver = "DRV";
    info.cpuCount = 8;
    info.ramMB = 16000;
    info.vramMB = 64;
    info.screenWidth = 640;
    info.screenHeight = 1136;
    info.platform = 8;
    info.flags = 2240;
    info.appId = "com.example.app";
    info.uuid = "abc&injected=1";
    info.model = "iPhone";
    info.velto = "1.0.0f1";
    info.build = "1.2 beta&x=y";
    const std::string body = BuildHardwareReportBody(info, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(0u, body.rfind("os=Linux+6.1&cpu=Some+CPU+%40+3GHz&gfxname=llvmpipe%2fLLVM&", 0));
    const std::string check =
        "python3 -c \"import sys, urllib.parse as u; f = u.parse_qsl(sys.argv[1], strict_parsing=True); "
        "names = [k for k, v in f]; d = dict(f); "
        "ok = names == ['os','cpu','gfxname','gfxvendor','gfxversion','gfxdriver','cpucount','ram','vram','screen',"
        "'platform','flags','hash','appId','uuid','model','velto','build'] and d['uuid'] == 'abc&injected=1' and "
        "d['build'] == '1.2 beta&x=y' and d['gfxversion'] == 'OpenGL ES 3.2' and d['screen'] == '640 x 1136' and "
        "d['velto'] == '1.0.0f1'; sys.exit(0 if ok else 1)\" '" + body + "'";
    EXPECT_EQ(0, std::system(check.c_str())) << body;
    EXPECT_EQ(std::string(kHardwareReportDigestPrefix) + "abc&injected=1Linux 6.1Some CPU @ 3GHzllvmpipe/LLVMMesaOpenGL ES 3.2",
              HardwareReportDigestInput(info));
}

TEST(HardwareInfoReport, FlagsAlwaysCarryTheFixedBitsAndTheCapabilities)
{
    const uint32_t flags = HardwareReportFlags(0x13, true, false);
    EXPECT_EQ(3u, flags & 15u);
    EXPECT_EQ((1u << 6) | (1u << 7) | (1u << 11), flags & ((1u << 6) | (1u << 7) | (1u << 11)));
    EXPECT_TRUE(flags & (1u << 24));
    EXPECT_FALSE(flags & (1u << 25));
    EXPECT_EQ(0u, flags & 0xFCFC0030u);  // bits 4, 5, 18 to 23 and 26 to 31 stay clear
}
} // namespace
