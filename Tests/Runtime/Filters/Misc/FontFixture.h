// Fixture for font tests: the object registry, the recording null device, a host whose font folders the
// test chooses (none by default), a device profile of a chosen OS version, and helpers that make fonts
// with their glyph-cache textures.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/iOS/DeviceProfile.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

const char* const kLiberationFolder = "/usr/share/fonts/truetype/liberation2";
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

inline std::string FontFixturePath(const char* name)
{
    return std::string(VELTO_SOURCE_DIR) + "/Tests/Runtime/Filters/Misc/Data/" + name;
}

inline std::vector<char> ReadFontBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A bitmap font for layout tests: the printable ASCII codes 32 to 126 in a 16 × 6 grid of 8 × 12 cells of a
// 128 × 72 atlas (glyph g = code − 32 at column g % 16, row g / 16), advance 8 except 'i' and 'l' (4) and
// 'M' and 'W' (10), line spacing 12, size 12, and a kerning table of three pairs.
inline void FillBitmapTestFont(Font& font)
{
    font.Reset();
    font.m_FontSize = 12;
    font.m_LineSpacing = 12.0f;
    font.m_AsciiStartOffset = 32;
    font.m_CharacterRects.clear();
    for (unsigned code = 32; code <= 126; ++code)
    {
        const unsigned g = code - 32;
        Font::CharacterInfo info;
        info.index = g;
        info.uv = Rectf(float(g % 16) * 8.0f / 128.0f, float(72 - int(g / 16) * 12) / 72.0f, 8.0f / 128.0f, -12.0f / 72.0f);
        info.vert = Rectf(0.0f, 0.0f, 8.0f, -12.0f);
        info.width = (code == 'i' || code == 'l') ? 4.0f : (code == 'M' || code == 'W') ? 10.0f : 8.0f;
        font.m_CharacterRects.push_back(info);
    }
    font.m_KerningValues = {{{'A', 'V'}, -1.0f}, {{'T', 'o'}, -2.0f}, {{'V', 'A'}, -1.0f}};
    font.AwakeFromLoad(kDidLoadFromDisk);
}

class FontFolderHost : public IVeltoHost
{
public:
    const char* const* GetFontDirs() override { return dirs.empty() ? nullptr : dirs.data(); }
    void Set(std::vector<std::string> folders)
    {
        names = std::move(folders);
        dirs.clear();
        for (const std::string& n : names)
            dirs.push_back(n.c_str());
        dirs.push_back(nullptr);
    }
    std::vector<std::string> names;
    std::vector<const char*> dirs;
};

class FontFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        Font::InitializeClass(); // the registry's clean-up runs its clean-up
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.fontTextureFlag = false;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        SetVeltoHost(&m_Host);
        Font::s_FrameCount = 0;
        SetOSVersion("8.1");
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        SetVeltoHost(nullptr);
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
        ios::ResetCurrentDeviceProfile();
        GetFontTextMeshHooks() = FontTextMeshHooks();
        Font::s_FrameCount = 0;
        ObjectModelFixture::TearDown();
    }

    static void SetOSVersion(const char* version)
    {
        ios::DeviceProfile profile = ios::GetCurrentDeviceProfile();
        profile.systemVersion = version;
        ios::SetCurrentDeviceProfile(profile);
    }
    void UseDebianFonts() { m_Host.Set({kLiberationFolder, kDejaVuFolder}); }

    template<class T>
    T* Make()
    {
        T* object = Create<T>();
        m_Objects.push_back(object);
        return object;
    }

    // A dynamic font with its cache texture, awakened as after loading.
    Font* NewDynamicFont(std::vector<std::string> names, int size = 16, std::vector<char> data = {})
    {
        Font* font = Make<Font>();
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = size;
        font->m_FontNames = std::move(names);
        font->m_FontData = std::move(data);
        font->m_Texture = Make<Texture2D>();
        font->AwakeFromLoad(kDidLoadFromDisk);
        return font;
    }

    static Texture2D* TextureOf(Font* font) { return static_cast<Texture2D*>(font->m_Texture.Resolve()); }

    NullGfxDevice m_Device;
    FontFolderHost m_Host;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
    std::vector<Object*> m_Objects;
};
