// Textures for the data files: procedural pictures, PNG decoding through the engine, built-in pictures.
#include "Tools/DataBuilder/TextureData.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
template<class T>
T* MakeTextureObject(const char* name)
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->Reset();
    texture->SetName(name);
    return texture;
}
} // namespace

Texture2D* MakeTextureFromImageBytes(const char* name, const std::vector<uint8_t>& bytes)
{
    Texture2D* texture = MakeTextureObject<Texture2D>(name);
    LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageUncompressed);
    return texture;
}

Texture2D* MakeTextureFromImageFile(const char* name, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        ErrorString(Format("Could not read the image file '%s'", path.c_str()));
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return MakeTextureFromImageBytes(name, bytes);
}

std::vector<uint8_t> MakeCheckerPNG()
{
    const int size = 32;
    Image image(size, size, kTexFormatRGBA32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t* p = image.GetImageData() + (y * size + x) * 4;
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = dark ? 40 : 230;
            p[1] = dark ? 90 : 200;
            p[2] = dark ? 160 : 60;
            p[3] = 255;
        }
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    ConvertImageToPNGBuffer(image, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Cubemap* MakeAxisCubemap(const char* name)
{
    static const uint8_t kFaceColours[6][4] = {{255, 0, 0, 255}, {128, 0, 0, 255}, {0, 255, 0, 255},
                                               {0, 128, 0, 255}, {0, 0, 255, 255}, {0, 0, 128, 255}};
    Cubemap* cube = MakeTextureObject<Cubemap>(name);
    cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 16; ++i)
            std::memcpy(cube->GetRawImageData(face) + i * 4, kFaceColours[face], 4);
    return cube;
}

Texture3D* MakeCoordinateVolume(const char* name)
{
    Texture3D* volume = MakeTextureObject<Texture3D>(name);
    volume->InitTexture(8, 8, 8, kTexFormatRGBA32, false);
    uint8_t* p = volume->GetImageDataPointer();
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x, p += 4)
            {
                p[0] = uint8_t(x * 32);
                p[1] = uint8_t(y * 32);
                p[2] = uint8_t(z * 32);
                p[3] = 255;
            }
    return volume;
}

// The warning sign: a yellow triangle standing on its base with a dark exclamation mark, on a clear ground.
void FillWarningSignPicture(Texture2D& texture)
{
    const int size = kWarningSignSize;
    texture.InitTexture(size, size, kTexFormatARGB32, 0, 1);
    uint8_t* p = texture.GetRawImageData();
    for (int row = 0; row < size; ++row)
        for (int x = 0; x < size; ++x, p += 4)
            // Texture rows count from the bottom; the picture is described from the top.
            GetWarningSignTexel(x, size - 1 - row, p);
}

void GetWarningSignTexel(int x, int rowFromTop, uint8_t argb[4])
{
    const int half = (rowFromTop - 2) * 15 / 27;
    const bool inside = rowFromTop >= 2 && rowFromTop <= 29 && x >= 15 - half && x <= 16 + half;
    const bool mark = x >= 14 && x <= 17 && ((rowFromTop >= 10 && rowFromTop <= 21) || (rowFromTop >= 24 && rowFromTop <= 26));
    argb[0] = inside ? 255 : 0;
    argb[1] = !inside ? 0 : mark ? 40 : 255;
    argb[2] = !inside ? 0 : mark ? 40 : 204;
    argb[3] = !inside ? 0 : mark ? 40 : 0;
}

void FillBuiltinTexturePicture(Texture2D& texture, const std::string& fileName)
{
    if (fileName == "WarningSign.psd")
    {
        FillWarningSignPicture(texture);
        return;
    }
    // The window pictures leave room for the authorization dialog's title border of 18 texels; their one-texel
    // frame and even tint look the same nine-sliced at any size.
    const bool window = fileName == "GameSkin/window.png" || fileName == "GameSkin/window on.png";
    const int size = window ? 32 : 16;
    texture.InitTexture(size, size, kTexFormatARGB32, 0, 1);
    uint8_t* p = texture.GetRawImageData();
    const bool soft = fileName == "Soft.psd";
    // The soft texture is the spot lights' default cookie: repeated, its falloff would light copies of the
    // pool outside the cone.
    if (soft)
        texture.GetSettingsNonConst().m_WrapMode = kTexWrapClamp;
    // Each entry gets a tint of its own from its name, so pictures can be told apart.
    uint32_t hash = 2166136261u;
    for (char c : fileName)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, p += 4)
        {
            if (soft)
            {
                // A radial falloff that reaches 0 on the outermost texels, so a clamped spot cookie lights
                // nothing outside its cone.
                const float half = (size - 2) * 0.5f;
                const float dx = (x + 0.5f - size * 0.5f) / half, dy = (y + 0.5f - size * 0.5f) / half;
                const float r = std::sqrt(dx * dx + dy * dy);
                const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                p[0] = border ? 0 : uint8_t(255.0f * std::fmax(0.0f, 1.0f - r));
                p[1] = p[2] = p[3] = 255;
                continue;
            }
            const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            p[0] = 255;
            p[1] = frame ? 40 : uint8_t(128 + (hash & 0x3F));
            p[2] = frame ? 40 : uint8_t(128 + ((hash >> 6) & 0x3F));
            p[3] = frame ? 40 : uint8_t(128 + ((hash >> 12) & 0x3F));
        }
}
