// The texture codecs: decoding a 1024 x 1024 PNG and JPEG into a texture against bare libpng and libjpeg
// decodes of the same bytes (ratio rounds, then Google Benchmark timings), and a PNG encode of a
// 1136 x 640 screenshot.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
const int kSide = 1024;

// A picture with smooth areas and some detail, like a game texture.
void FillPicture(Image& image)
{
    // One pointer walks the whole image without skipping any row padding, so this relies on a
    // 4-byte format whose rows lie back to back.
    uint8_t* p = image.GetImageData();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x, p += 4)
        {
            // A horizontal ramp: at width 1024 the last column gives 1023 * 255 / 1024 = 254, so
            // the value cannot wrap.
            p[0] = uint8_t(x * 255 / image.GetWidth());
            // The product of sine and cosine stays within -1 to 1, so the result lies between 28
            // and 228 and fits a byte.
            p[1] = uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            p[2] = uint8_t((x ^ y) & 0xFF);
            p[3] = 255;
        }
}

struct Inputs
{
    // Encoded copies of one picture, so the engine and the bare library decode identical bytes.
    std::vector<uint8_t> png, jpeg;
    // Target of every engine decode. It is also the flag that setup has finished, so GetInputs
    // sets it last.
    Texture2D* texture = nullptr;
};

// Starts the engine and encodes the picture on the first call; later calls return the same object.
// Benchmarks call it before their timing loop, which keeps this work out of the figures.
Inputs& GetInputs()
{
    static Inputs s_Inputs;
    if (s_Inputs.texture)
        return s_Inputs;
    // Startup comes before the picture and the byte array because both use engine memory, and the
    // classes must be registered before a Texture2D can be produced.
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Image picture(kSide, kSide, kTexFormatRGBA32);
    FillPicture(picture);
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    ConvertImageToPNGBuffer(picture, bytes);
    // The PNG is copied out here because the same array is cleared and reused for the JPEG.
    s_Inputs.png.assign(bytes.begin(), bytes.end());
    bytes.clear();
    ConvertImageToJPGBuffer(picture, bytes, 75);
    s_Inputs.jpeg.assign(bytes.begin(), bytes.end());
    s_Inputs.texture = static_cast<Texture2D*>(
        Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    return s_Inputs;
}

void EngineDecodePng(Inputs& in)
{
    LoadPngIntoTexture(*in.texture, in.png.data(), in.png.size(), false, nullptr);
}

void EngineDecodeJpeg(Inputs& in)
{
    LoadJpegIntoTexture(*in.texture, in.jpeg.data(), in.jpeg.size(), false, nullptr);
}

// Bare libpng: the simplified reader into ARGB bytes, the engine's layout.
void BarePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out)
{
    // libpng requires the control structure to be zeroed and its version set before the read
    // begins. If the header cannot be read, the function returns with the output left as it was.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return;
    image.format = PNG_FORMAT_ARGB;
    // Callers pass the same vector each time, so after the first decode this resize neither
    // allocates nor fills. For 1024 x 1024 it is 4,194,304 bytes.
    out.resize(PNG_IMAGE_SIZE(image));
    // The negative stride makes libpng store the picture bottom row first, while the pointer
    // passed is still the start of the buffer. This call also releases what the begin call
    // allocated.
    png_image_finish_read(&image, nullptr, out.data(), -int(PNG_IMAGE_ROW_STRIDE(image)), nullptr);
}

// Bare libjpeg: scanlines into one RGB buffer.
void BareJpeg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager must be in place before the decompressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, so there is no
    // failure path here.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size fields are valid only after jpeg_start_decompress. With three components, a
    // 1024-pixel row takes 3072 bytes.
    const size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
    out.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // Rows are stored bottom up to match the PNG reader: with 1024 rows, scanline 0 goes to
        // row 1023 and the last scanline to row 0. The library advances output_scanline, so the
        // address is worked out again for each call.
        JSAMPROW row = out.data() + (cinfo.output_height - 1 - cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Finishing is valid only once every scanline has been read, which the loop above ensures.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void BM_DecodePngEngine(benchmark::State& state)
{
    Inputs& in = GetInputs();
    for (auto _ : state)
        EngineDecodePng(in);
}
BENCHMARK(BM_DecodePngEngine)->Unit(benchmark::kMillisecond);

void BM_DecodePngBareLibpng(benchmark::State& state)
{
    Inputs& in = GetInputs();
    std::vector<uint8_t> out;
    for (auto _ : state)
        BarePng(in.png, out);
}
BENCHMARK(BM_DecodePngBareLibpng)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegEngine(benchmark::State& state)
{
    Inputs& in = GetInputs();
    for (auto _ : state)
        EngineDecodeJpeg(in);
}
BENCHMARK(BM_DecodeJpegEngine)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegBareLibjpeg(benchmark::State& state)
{
    Inputs& in = GetInputs();
    std::vector<uint8_t> out;
    for (auto _ : state)
        BareJpeg(in.jpeg, out);
}
BENCHMARK(BM_DecodeJpegBareLibjpeg)->Unit(benchmark::kMillisecond);

// The screenshot writer's encode: 1136 x 640 RGBA at zlib level 1.
void BM_EncodePngScreenshot(benchmark::State& state)
{
    // Called only for its engine startup, which the image and byte array below depend on; the
    // returned inputs are not used.
    GetInputs();
    Image screenshot(1136, 640, kTexFormatRGBA32);
    FillPicture(screenshot);
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    for (auto _ : state)
    {
        // Emptied on each pass so that the counter after the loop gives the size of one encode.
        bytes.clear();
        ConvertImageToPNGBuffer(screenshot, bytes);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_EncodePngScreenshot)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The ratio rounds run before Google Benchmark, so the inputs are prepared here and the
    // benchmarks later reuse them.
    Inputs& in = GetInputs();
    std::vector<uint8_t> out;
    bench::RatioRounds("PNG decode 1024 x 1024", 15,
                       {{"bare libpng", [&] { return bench::Seconds([&] { BarePng(in.png, out); }); }},
                        {"engine into Texture2D", [&] { return bench::Seconds([&] { EngineDecodePng(in); }); }}});
    bench::RatioRounds("JPEG decode 1024 x 1024", 15,
                       {{"bare libjpeg", [&] { return bench::Seconds([&] { BareJpeg(in.jpeg, out); }); }},
                        {"engine into Texture2D", [&] { return bench::Seconds([&] { EngineDecodeJpeg(in); }); }}});
    // Command-line flags are parsed only now, so a benchmark filter does not skip the ratio rounds
    // above.
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}
