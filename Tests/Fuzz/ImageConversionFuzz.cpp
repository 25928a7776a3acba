// Fuzz target: PNG and JPEG bytes through the image conversion, as Texture2D.LoadImage and web downloads
// hand them over: decoded into a texture (uncompressed and compressed, both decoders alone too), then
// the decoded texture encoded back to PNG and JPEG. Whatever the bytes, a texture comes out (the
// question mark for bytes neither decoder takes). Each input is loaded as it came and again with its PNG
// chunks' checksums recomputed, so that mutated chunks reach the chunk readers instead of the checksum error.
// fuzz-link: velto_engine
// fuzz-seeds: Tests/Runtime/Graphics/Fixtures/Images
#include <cstdio>
#include <cstdlib>
#include <set>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"
#include "Tests/Fuzz/Support/FuzzGfxDevice.h"

namespace
{
Texture2D* NewTexture()
{
    return static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: image conversion: %s\n", what);
    std::abort();
}

void Load(const uint8_t* data, size_t size)
{
    const std::set<Object*> before = FuzzLiveObjects();
    for (LoadImageCompression compression : {kLoadImageUncompressed, kLoadImageDXTCompress})
    {
        Texture2D* texture = NewTexture();
        if (!LoadMemoryBufferIntoTexture(*texture, data, size, compression))
            Fail("a load reports failure");
        if (texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
            Fail("a load leaves an empty texture");
        if (compression == kLoadImageUncompressed)
        {
            dynamic_array<uint8_t> png, jpg;
            if (!Texture2D_EncodeTo(*texture, png, kTextureEncodePNG))
                Fail("a decoded texture does not encode as PNG");
            Texture2D_EncodeTo(*texture, jpg, kTextureEncodeJPG, 50);
        }
    }
    // Each decoder alone refuses what is not its own (nothing is left in the temporary buffer).
    uint8_t* temporary = nullptr;
    LoadJpegIntoTexture(*NewTexture(), data, size, false, &temporary);
    LoadPngIntoTexture(*NewTexture(), data, size, false, &temporary);
    FuzzDestroyObjectsBut(before);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    static NullGfxDevice* s_Device = nullptr;
    if (FuzzStartNullGfxDevice(s_Device))
    {
        gGraphicsCaps.maxTextureSize = 4096;
    }
    Load(data, size);
    const std::vector<uint8_t> sealed = FuzzSealedPngChunks(data, size);
    if (!sealed.empty())
        Load(sealed.data(), sealed.size());
    s_Device->ClearCallLog();
    return 0;
}
