// PNG and JPEG decoding into textures and encoding of images, over libpng and libjpeg: the in-memory
// readers and writers, the transformations asked of the libraries, the error picture and the checks that
// keep oversized or broken images from reaching the texture.
#include "Runtime/Graphics/ImageConversion.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// ---- The error picture ----

const uint8_t kQuestionMarkRows[8][8] = {
    {0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 0, 0}, {0, 1, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 1, 1, 0, 0},
};

// Expands the 8 x 8 mask into 64 RGB24 pixels, 192 bytes. Mask row 0 becomes the first row of the
// texture, which is the bottom one, so the table is written upside down: the dot comes first and
// the hook last.
struct QuestionMarkImage
{
    uint8_t bytes[8 * 8 * 3];
    QuestionMarkImage()
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* p = bytes + (y * 8 + x) * 3;
                // Red is 255 in both cases, and green and blue drop to 0 where the mask is set.
                // The result is a red mark on white: cell (3, 0) gives 255, 0, 0 at byte 9.
                p[0] = 255;
                p[1] = p[2] = kQuestionMarkRows[y][x] ? 0 : 255;
            }
    }
};

// The libraries' limits are far above what a texture may hold: refuse before anything is allocated.
bool IsDecodableSize(uint32_t width, uint32_t height, const char* kind)
{
    // The comparison is unsigned, so a header that claims a side beyond the int range is refused
    // here. The decoders cast to int only after this check.
    if (width == 0 || height == 0 || width > uint32_t(kMaxTextureSide) || height > uint32_t(kMaxTextureSide))
    {
        ErrorString(Format("%s image of %u x %u is out of range: texture sides are 1 to %d", kind, width, height,
                           kMaxTextureSide));
        return false;
    }
    return true;
}

// The texture's writable level 0, checked against the decoded size.
bool PrepareTexture(Texture2D& texture, int width, int height, TextureFormat format, ImageReference& image)
{
    // A texture that already has the right size, format and pixel storage is reused as it is.
    // Otherwise it is initialised again, keeping its choice of having mip maps or not.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != format ||
        texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(width, height, format, texture.HasMipMap() ? kTextureInitMipMap : 0, 1))
            return false;
    }
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return false;
    // The decoders write rows by pointer arithmetic from the decoded size, so a view of another
    // shape or format must stop the decode here.
    return image.GetWidth() == width && image.GetHeight() == height && image.GetFormat() == format;
}

// ---- JPEG ----

struct JpegErrorManager
{
    // Must stay the first member: the library knows only this part, and velto_jpeg_error_exit
    // casts its address back to the whole struct.
    jpeg_error_mgr pub;
    // Has to be filled by setjmp before a library call can fail, and the function that filled it
    // must still be running when the jump comes.
    jmp_buf setjmpBuffer;
};

// Replaces the library's default output to stderr with the engine's warning log. It serves the
// library's warnings as well as the fatal message from velto_jpeg_error_exit.
void JpegOutputMessage(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    WarningString(Format("JPEG: %s", buffer));
}

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

// Nothing to prepare, since jpeg_memory_src has already set the read pointer and the byte count.
void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// Called only when the data is used up: a truncated file decodes what it has.
boolean JpegFillInputBuffer(j_decompress_ptr cinfo)
{
    // A warning, not an error, so decoding goes on. The end-of-image marker supplied next makes
    // the library finish the picture with the data it has got.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kFakeEndOfImage;
    cinfo->src->bytes_in_buffer = 2;
    // TRUE says that bytes are available. FALSE would suspend the library, and the scanline loop
    // in DecodeJpeg, which has no other source of data, would never advance.
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    // A skip may go past the end of the data. With 10 bytes left and a count of 25, the first pass
    // leaves 15, then each refill takes off 2 until 1 remains, which fits in the last two-byte
    // marker.
    while (count > long(cinfo->src->bytes_in_buffer))
    {
        count -= long(cinfo->src->bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    cinfo->src->next_input_byte += count;
    cinfo->src->bytes_in_buffer -= size_t(count);
}

// Call it after jpeg_create_decompress, whose memory manager it uses, and before jpeg_read_header.
// The source struct lives in the permanent pool and goes away with jpeg_destroy_decompress. The
// data is not copied, so the caller's bytes must stay in place until decoding ends.
void jpeg_memory_src(j_decompress_ptr cinfo, const uint8_t* data, size_t size)
{
    if (cinfo->src == nullptr)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    jpeg_source_mgr* src = cinfo->src;
    src->init_source = JpegInitSource;
    src->fill_input_buffer = JpegFillInputBuffer;
    src->skip_input_data = JpegSkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = JpegTermSource;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
}

// The library's error exit lands here: print its message, then return to the decoder's saved context.
[[noreturn]] void velto_jpeg_error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // The library does not expect error_exit to return, so control leaves by the jump. The value 1
    // makes setjmp return non-zero and selects the clean-up branch in DecodeJpeg or EncodeJpeg.
    longjmp(manager->setjmpBuffer, 1);
}

// Destination manager: a staging buffer whose full blocks are appended to the output.
struct JpegDestination
{
    // First member for the same reason as in JpegErrorManager: the callbacks cast cinfo->dest back
    // to this struct.
    jpeg_destination_mgr pub;
    JOCTET* buffer;
    size_t bufferSize;
    // Bytes of the last, partly filled block. They are valid only after JpegTermDestination has
    // run, and the caller has to append them.
    size_t pending;
    // Optional running total, skipped when null.
    size_t* counter;
    int emptyCount;
    void (*sink)(const JOCTET* data, size_t size, void* user);
    void* user;
};

const size_t kJpegStagingBytes = 65535;

// Appends a block to the byte array passed as `user`, which must be a dynamic_array<uint8_t>. It
// serves both the JPEG staging buffer and the libpng write callback.
void EmptyBufferFunc(const JOCTET* data, size_t size, void* user)
{
    dynamic_array<uint8_t>& bytes = *static_cast<dynamic_array<uint8_t>*>(user);
    const size_t old = bytes.size();
    // Resize before asking for data(), because growing may move the storage. The new bytes hold
    // nothing useful until the copy below fills them.
    bytes.resize_uninitialized(old + size);
    std::memcpy(bytes.data() + old, data, size);
}

void JpegInitDestination(j_compress_ptr cinfo)
{
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->bufferSize;
    dest->pending = 0;
    dest->emptyCount = 0;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // The library calls this when the buffer is full, and by its contract the whole block is
    // written whatever free_in_buffer says at that moment.
    dest->sink(dest->buffer, dest->bufferSize, dest->user);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->bufferSize;
    ++dest->emptyCount;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr cinfo)
{
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Only records the remainder and does not pass it to the sink. For a stream of 100000 bytes,
    // one block of 65535 has already gone out, 31070 bytes are still free and pending becomes
    // 34465.
    dest->pending = dest->bufferSize - dest->pub.free_in_buffer;
    if (dest->counter)
        *dest->counter += dest->pending;
}

// ---- PNG ----

struct PngMemoryReader
{
    const uint8_t* data;
    size_t size;
    // Never exceeds size, since each read advances by at most what is left. The subtraction in the
    // read callback depends on that, because both values are unsigned.
    size_t position;
};

void PngReadFromMemoryFunc(png_structp png, png_bytep out, png_size_t count)
{
    PngMemoryReader* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    const size_t left = reader->size - reader->position;
    const size_t n = count < left ? count : left;
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += n;
    // A short read would leave the library decoding stale bytes: report it as the error it is.
    if (n < count)
        png_error(png, "Read past the end of the PNG data");
}

// Warnings are dropped, for reading and for writing alike; only errors reach the log.
void PngReadWarningFunc(png_structp, png_const_charp) {}

// Library errors: print the message, then return to the caller's saved context.
[[noreturn]] void PngErrorFunc(png_structp png, png_const_charp message)
{
    WarningString(Format("PNG: %s", message));
    png_longjmp(png, 1);
}

void PngWriteToMemoryFunc(png_structp png, png_bytep data, png_size_t length)
{
    EmptyBufferFunc(data, length, png_get_io_ptr(png));
}

// Nothing is buffered, so there is nothing to flush. It is still passed explicitly, because libpng
// replaces a null flush function with one that treats the io pointer as a FILE.
void PngWriteFlushFunc(png_structp) {}

// The decode itself, free of objects with destructors so the library's error jump leaves nothing behind.
bool DecodePng(Texture2D& texture, const uint8_t* data, size_t size, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorFunc, PngReadWarningFunc);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngMemoryReader reader = {data, size, 0};
    // Any later libpng error comes back here with a non-zero value, and the structs are freed in
    // one place. The row vector belongs to the caller, so its destructor runs normally after a
    // failed decode.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, PngReadFromMemoryFunc);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!IsDecodableSize(width, height, "PNG"))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // From here to png_read_update_info, the requests bring each colour type and bit depth to one
    // layout: four bytes per pixel, alpha first. 16-bit samples are cut to 8, and samples of 1, 2
    // or 4 bits get a byte each.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // A tRNS chunk gives transparency to files whose colour type has no alpha. The answer is kept,
    // because such files must not get the opaque filler below.
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // libpng delivers alpha last by default, while ARGB32 wants it first.
    png_set_swap_alpha(png);
    // Only pixels without any alpha get a filler, placed in front to match the swapped order: 10,
    // 20, 30 becomes 255, 10, 20, 30.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    // Corrects only files that state their gamma. A file gamma of 0.5 multiplied by the 2.0 here
    // gives 1, which leaves the samples unchanged.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    // Must follow all the requests above: only then does png_get_rowbytes report the size of the
    // transformed rows.
    png_read_update_info(png, info);

    ImageReference image;
    // The library writes rows straight into the texture, so their size has to be exact: 400 bytes
    // for a width of 100. This is tested first, so a mismatch leaves the texture untouched.
    if (png_get_rowbytes(png, info) != size_t(width) * 4 ||
        !PrepareTexture(texture, int(width), int(height), kTexFormatARGB32, image))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rows.resize(height);
    // PNG stores the top row first and the texture the bottom row first, so the pointers run
    // backwards. With height 4, file row 0 lands in texture row 3. No flip is needed afterwards.
    for (png_uint_32 k = 0; k < height; ++k)
        rows[k] = image.GetImageData() + size_t(height - 1 - k) * image.GetRowBytes();
    // Takes all row pointers at once, because an interlaced file goes over the whole image several
    // times. An error halfway leaves the texture partly overwritten and returns false.
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool DecodeJpeg(Texture2D& texture, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    // The error manager goes in before jpeg_create_decompress, which can itself report errors.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = velto_jpeg_error_exit;
    errors.pub.output_message = JpegOutputMessage;
    if (setjmp(errors.setjmpBuffer))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_memory_src(&cinfo, data, size);
    // TRUE makes a file that holds only tables and no image an error.
    jpeg_read_header(&cinfo, TRUE);
    if (!IsDecodableSize(cinfo.image_width, cinfo.image_height, "JPEG"))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    ImageReference image;
    // The component count and output size are known only after jpeg_start_decompress. One
    // component is grey and three are RGB; others, such as four-component CMYK, are refused.
    if ((components != 1 && components != 3) || !IsDecodableSize(cinfo.output_width, cinfo.output_height, "JPEG") ||
        !PrepareTexture(texture, width, height, kTexFormatRGB24, image))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const JDIMENSION stride = JDIMENSION(width * components);
    // A one-row buffer for grey images, owned by the library's image pool, so it has no free of
    // its own.
    JSAMPARRAY scanline =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // Read before jpeg_read_scanlines, which advances output_scanline. The row index is
        // mirrored as in DecodePng to store the bottom row first.
        const int k = int(cinfo.output_scanline);
        uint8_t* row = image.GetImageData() + size_t(height - 1 - k) * image.GetRowBytes();
        if (components == 3)
        {
            // The library build here keeps red first: its scanline is the texture's RGB24 row as it is.
            JSAMPROW target = row;
            jpeg_read_scanlines(&cinfo, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, scanline, 1);
        // Grey samples are spread over three channels: 90 becomes 90, 90, 90.
        const uint8_t* in = scanline[0];
        for (int x = 0; x < width; ++x, row += 3)
            row[0] = row[1] = row[2] = in[x];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Expects `copy` to be RGB24 when `rgb` is set and RGBA32 otherwise, as the header written here
// promises 8-bit samples in that order. On failure, `bytes` may already hold part of a stream.
bool EncodePng(const Image& copy, bool rgb, dynamic_array<uint8_t>& bytes, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorFunc, PngReadWarningFunc);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, PngWriteToMemoryFunc, PngWriteFlushFunc);
    // Level 1 is zlib's fastest setting, trading larger output for speed.
    png_set_compression_level(png, 1);
    const int width = copy.GetWidth(), height = copy.GetHeight();
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(size_t(height));
    // Reverses the bottom-first rows so that the file starts with the top one.
    for (int k = 0; k < height; ++k)
        rows[size_t(k)] = copy.GetImageData() + size_t(height - 1 - k) * copy.GetRowBytes();
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Expects an RGB24 image and a destination whose buffer, size and sink are already set; this
// function adds only the callbacks. After success, the caller still has to append the pending
// bytes.
bool EncodeJpeg(const Image& copy, int quality, JpegDestination& destination)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = velto_jpeg_error_exit;
    errors.pub.output_message = JpegOutputMessage;
    if (setjmp(errors.setjmpBuffer))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    destination.pub.init_destination = JpegInitDestination;
    destination.pub.empty_output_buffer = JpegEmptyOutputBuffer;
    destination.pub.term_destination = JpegTermDestination;
    cinfo.dest = &destination.pub;
    cinfo.image_width = JDIMENSION(copy.GetWidth());
    cinfo.image_height = JDIMENSION(copy.GetHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, since the defaults are chosen from it.
    jpeg_set_defaults(&cinfo);
    // The library clamps quality to 1 to 100. FALSE allows quantisation values above 255 at very
    // low qualities.
    jpeg_set_quality(&cinfo, quality, FALSE);
    jpeg_start_compress(&cinfo, TRUE);
    const int height = copy.GetHeight();
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = copy.GetImageData() + size_t(height - 1 - int(cinfo.next_scanline)) * copy.GetRowBytes();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Runs JpegTermDestination, which is what makes `pending` valid.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}
} // namespace

const uint8_t* GetQuestionMarkImage()
{
    // Built on the first call and kept until the program ends, so callers may hold the pointer but
    // must not free it.
    static const QuestionMarkImage s_Image;
    return s_Image.bytes;
}

bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool, uint8_t**)
{
    // Bytes that cannot start a JPEG file are left to the PNG decoder without the library's complaint.
    if (data == nullptr || size < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    return DecodeJpeg(texture, data, size);
}

bool LoadPngIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool, uint8_t**)
{
    // The size test comes before the signature check, which reads 8 bytes.
    if (data == nullptr || size <= 7 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    // Lives in this function and not in DecodePng, so that a libpng error jump does not pass over
    // its destructor.
    std::vector<png_bytep> rows;
    return DecodePng(texture, data, size, rows);
}

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, LoadImageCompression,
                                 bool markNonReadable)
{
    // No device of this engine compresses on load, so the compression request has no effect.
    uint8_t* temporary = nullptr;
    // JPEG is tried first and PNG only when that fails. Both decoders check the leading bytes, so
    // data of the other kind is turned down before the texture is touched.
    bool decoded = LoadJpegIntoTexture(texture, data, size, false, &temporary);
    if (!decoded)
    {
        VELTO_FREE(kMemTexture, temporary);
        temporary = nullptr;
        decoded = LoadPngIntoTexture(texture, data, size, false, &temporary);
    }
    if (!decoded)
    {
        ErrorString(Format("Could not decode %u bytes as a JPEG or PNG image; the texture shows a question mark",
                           unsigned(size)));
        ImageReference image;
        // The single copy of 192 bytes relies on rows of exactly 24 bytes. InitTexture also
        // replaces whatever a failed decode left behind.
        if (texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1) && texture.GetWriteImageReference(&image, 0, 0))
            std::memcpy(image.GetImageData(), GetQuestionMarkImage(), 8 * 8 * 3);
    }
    VELTO_FREE(kMemTexture, temporary);
    if (markNonReadable)
    {
        // Both flags are set before UpdateImageData, so that the call sees them.
        texture.SetIsReadable(false);
        texture.SetPixelsDropped(true);
    }
    texture.UpdateImageData();
    return true;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes)
{
    if (!image.IsValidImage() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    const TextureFormat format = image.GetFormat();
    // These three formats carry no alpha and are written as RGB. All others, Alpha8 among them, go
    // through RGBA32.
    const bool rgb = format == kTexFormatRGB24 || format == kTexFormatRGB565 || format == kTexFormatBGR24;
    Image copy(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    // Source and copy have the same size, so the blit only changes the pixel format, and EncodePng
    // has just two layouts to handle.
    copy.BlitImage(image, ImageReference::kBlitCopy);
    bytes.reserve(bytes.size() + 4096);
    // `bytes` may already have content, so success is judged by growth and not by a non-zero size.
    const size_t before = bytes.size();
    std::vector<png_bytep> rows;
    if (!EncodePng(copy, rgb, bytes, rows))
        return false;
    return bytes.size() > before;
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality)
{
    if (!image.IsValidImage() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    // The library build here takes red-first scanlines.
    Image copy(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    // The RGB24 copy has no alpha channel, so transparency is lost in a JPEG.
    copy.BlitImage(image, ImageReference::kBlitCopy);
    // Zeroing the struct leaves `counter` null, so JpegTermDestination skips the total.
    JpegDestination destination = {};
    destination.buffer = static_cast<JOCTET*>(VELTO_MALLOC(kMemMallocFree, kJpegStagingBytes));
    destination.bufferSize = kJpegStagingBytes;
    destination.sink = EmptyBufferFunc;
    destination.user = &bytes;
    const bool encoded = EncodeJpeg(copy, quality, destination);
    // The last partial block is still in the staging buffer, so this must come before the free. An
    // output under 65535 bytes arrives through this line alone.
    if (encoded && destination.pending > 0)
        EmptyBufferFunc(destination.buffer, destination.pending, &bytes);
    // Reached on failure too, because EncodeJpeg catches the library's jump itself and returns
    // normally.
    VELTO_FREE(kMemMallocFree, destination.buffer);
    return encoded;
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    // Encoding goes to memory first, so a failed encode never reaches the file.
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}

bool Texture2D_EncodeTo(Texture2D& texture, dynamic_array<uint8_t>& bytes, TextureEncodeFormat format, int quality)
{
    // Block-compressed pixels are refused before a view is taken, and nothing is added to `bytes`.
    if (IsCompressedTextureFormat(texture.GetTextureFormat()))
    {
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        return false;
    }
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    // Every value other than kTextureEncodeJPG selects PNG, which ignores `quality`.
    const bool encoded = format == kTextureEncodeJPG ? ConvertImageToJPGBuffer(image, bytes, quality)
                                                     : ConvertImageToPNGBuffer(image, bytes);
    if (!encoded)
        ErrorString(Format("Failed to encode to %s", format == kTextureEncodeJPG ? "JPG" : "PNG"));
    return encoded;
}
