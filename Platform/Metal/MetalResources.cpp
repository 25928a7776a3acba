// MetalResources: the device and what it makes: buffers, textures with their bytes, sampler, pipeline and
// depth-stencil states, and libraries compiled from source.
#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Metal/Metal.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Buffers --------------------------------------------------------------------------------------------

MTLBuffer::MTLBuffer(MTLDevice* device, size_t length, MTLResourceOptions options)
    : MTLResource(device), m_Bytes(length, 0), m_Options(options)
{
}

// ---- Textures -------------------------------------------------------------------------------------------

MTLTexture::MTLTexture(MTLDevice* device, const MTLTextureDescriptor& d)
    : MTLResource(device), m_Type(d.textureType), m_Format(d.pixelFormat), m_Width(d.width), m_Height(d.height),
      m_Depth(d.textureType == MTLTextureType3D ? d.depth : 1), m_Levels(d.mipmapLevelCount),
      m_Samples(d.sampleCount), m_ArrayLength(d.arrayLength)
{
    // The list is flat: level by level, slice by slice within a level, sample by sample within a
    // slice. ImageIndex computes the same order, so the two must change together.
    const size_t slices = FakeSlices();
    m_Images.resize(m_Levels * slices * m_Samples);
    // Images differ in size between levels, so each one is allocated by its level's own byte count
    // and starts zeroed.
    for (size_t level = 0; level < m_Levels; ++level)
        for (size_t i = 0; i < slices * m_Samples; ++i)
            m_Images[level * slices * m_Samples + i].assign(FakeImageBytes(level), 0);
}

// Number of separately stored images per level and sample. A cube counts six faces per array
// element, so a cube with array length 2 has 12; types other than cubes and 2D arrays have one,
// whatever their array length says.
size_t MTLTexture::FakeSlices() const
{
    switch (m_Type)
    {
    case MTLTextureTypeCube: return 6 * m_ArrayLength;
    case MTLTextureType2DArray: return m_ArrayLength;
    default: return 1;
    }
}

size_t MTLTexture::FakeLevelWidth(size_t level) const
{
    // Each level halves the size, rounding down, but never reaches zero: a width of 5 gives 5, 2,
    // 1, 1. The shift needs a level below the bit width of size_t, so callers check the level
    // first.
    return std::max<size_t>(m_Width >> level, 1);
}

size_t MTLTexture::FakeLevelHeight(size_t level) const
{
    return std::max<size_t>(m_Height >> level, 1);
}

size_t MTLTexture::FakeLevelDepth(size_t level) const
{
    // The constructor sets m_Depth to 1 for types other than 3D, so this halves only for volumes.
    return std::max<size_t>(m_Depth >> level, 1);
}

size_t MTLTexture::FakeImageBytes(size_t level) const
{
    // The planes of a 3D level lie back to back in one image, which is why replaceRegion and
    // getBytes step through z by the bytes of one plane.
    return MTLImageBytes(m_Format, FakeLevelWidth(level), FakeLevelHeight(level)) * FakeLevelDepth(level);
}

size_t MTLTexture::ImageIndex(size_t level, size_t slice, size_t sample) const
{
    // A cube with array length 1 and one sample keeps level 2, slice 3 at (2 * 6 + 3) * 1 + 0 =
    // 15.
    return (level * FakeSlices() + slice) * m_Samples + sample;
}

// Returns a pointer into the texture's own storage, or null when level, slice or sample is out of
// range. The image holds all depth planes of the level.
uint8_t* MTLTexture::FakeImage(size_t level, size_t slice, size_t sample)
{
    if (level >= m_Levels || slice >= FakeSlices() || sample >= m_Samples)
        return nullptr;
    return m_Images[ImageIndex(level, slice, sample)].data();
}

const uint8_t* MTLTexture::FakeImage(size_t level, size_t slice, size_t sample) const
{
    // Casting const away does no harm here, since the other overload only reads members; the
    // result is handed back as const.
    return const_cast<MTLTexture*>(this)->FakeImage(level, slice, sample);
}

// Gate for both copy directions: logs an error naming the call and returns false unless the region
// is non-empty, fits in the level and the texture has one sample.
bool MTLTexture::RegionInside(const MTLRegion& r, size_t level, size_t slice, const char* call) const
{
    // The level test must stay first: short-circuiting keeps an out-of-range level from reaching
    // the shifts in the FakeLevel functions.
    const bool inside = level < m_Levels && slice < FakeSlices() && r.size.width > 0 && r.size.height > 0 &&
                        r.size.depth > 0 && r.origin.x + r.size.width <= FakeLevelWidth(level) &&
                        r.origin.y + r.size.height <= FakeLevelHeight(level) &&
                        r.origin.z + r.size.depth <= FakeLevelDepth(level);
    if (!inside)
        ErrorString(Format("Metal: %s outside texture '%s' (level %zu, slice %zu)", call, label().c_str(), level,
                           slice));
    else if (m_Samples > 1)
    {
        // A region that fits is still refused here, because the copies address one image per slice
        // and take no sample index.
        ErrorString(Format("Metal: %s on a multisampled texture", call));
        return false;
    }
    return inside;
}

namespace
{
// Rows of blocks and bytes per row of blocks of a region; block formats address whole blocks.
struct RegionLayout
{
    // firstRow and rows count rows of blocks; firstByte and rowBytes are byte offsets and lengths
    // inside such a row.
    size_t firstRow, rows, firstByte, rowBytes;
};

// Turns a texel region into block units, rounding the start down and the end up. With 4x4 blocks
// of 8 bytes, a region at (4, 8) of size 6x4 gives firstRow 2, rows 15 / 4 - 2 = 1, firstByte 8
// and rowBytes (13 / 4 - 1) * 8 = 16.
RegionLayout LayoutOf(MTLPixelFormat format, const MTLRegion& r)
{
    const MTLPixelFormatInfo& info = MTLGetPixelFormatInfo(format);
    const size_t bw = size_t(info.blockWidth), bh = size_t(info.blockHeight);
    RegionLayout l;
    l.firstRow = r.origin.y / bh;
    // Rounding up keeps the partly used blocks of small mip levels: a 2x2 level of a 4x4 block
    // format still has (0 + 2 + 3) / 4 = 1 row.
    l.rows = (r.origin.y + r.size.height + bh - 1) / bh - l.firstRow;
    l.firstByte = r.origin.x / bw * size_t(info.bytesPerBlock);
    l.rowBytes = ((r.origin.x + r.size.width + bw - 1) / bw - r.origin.x / bw) * size_t(info.bytesPerBlock);
    return l;
}
} // namespace

// Copies caller memory into one slice of a level. Null bytes are ignored silently, while a refused
// region has been logged by RegionInside.
void MTLTexture::replaceRegion(const MTLRegion& region, size_t level, size_t slice, const void* bytes,
                               size_t bytesPerRow, size_t bytesPerImage)
{
    if (bytes == nullptr || !RegionInside(region, level, slice, "replaceRegion"))
        return;
    uint8_t* image = FakeImage(level, slice);
    // levelRow and planeBytes are the strides of the stored level; sourceRow and sourcePlane below
    // are those of the caller's memory. The two pairs are independent, so a tightly packed small
    // region can land inside a wide level.
    const size_t levelRow = MTLRowBytes(m_Format, FakeLevelWidth(level));
    const size_t planeBytes = MTLImageBytes(m_Format, FakeLevelWidth(level), FakeLevelHeight(level));
    const RegionLayout l = LayoutOf(m_Format, region);
    // Row size 0 (PVRTC) hands over the whole level's rows.
    const size_t sourceRow = bytesPerRow != 0 ? bytesPerRow : levelRow;
    // Without an image size the source planes follow each other directly, each as long as the
    // region's rows of blocks.
    const size_t sourcePlane = bytesPerImage != 0 ? bytesPerImage : sourceRow * l.rows;
    // The smaller of the two lengths is copied, so a source row shorter than the region's row is
    // not read past its end and the remaining texels keep their old bytes.
    const size_t copyRow = bytesPerRow != 0 ? std::min(l.rowBytes, bytesPerRow) : levelRow;
    const size_t firstByte = bytesPerRow != 0 ? l.firstByte : 0;
    // In the whole-level case the row count comes from the stored plane, not from the region. The
    // max avoids a division by zero.
    const size_t rows = bytesPerRow != 0 ? l.rows : planeBytes / std::max<size_t>(levelRow, 1);
    // y counts rows of blocks, not texels. The target offset adds plane, row and byte start of the
    // region; the source offset starts at zero, as the caller's memory holds only the region.
    for (size_t z = 0; z < region.size.depth; ++z)
        for (size_t y = 0; y < rows; ++y)
            std::memcpy(image + (region.origin.z + z) * planeBytes + (l.firstRow + y) * levelRow + firstByte,
                        static_cast<const uint8_t*>(bytes) + z * sourcePlane + y * sourceRow, copyRow);
}

void MTLTexture::replaceRegion(const MTLRegion& region, size_t level, const void* bytes, size_t bytesPerRow)
{
    // Slice 0, with an image size of 0 so that the plane stride is derived from the row size.
    replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

// Mirror of replaceRegion: the region's bytes go from the stored level to the start of the
// caller's memory, under the same checks. When refused, the caller's memory is left untouched.
void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region,
                          size_t level, size_t slice) const
{
    if (bytes == nullptr || !RegionInside(region, level, slice, "getBytes"))
        return;
    const uint8_t* image = FakeImage(level, slice);
    const size_t levelRow = MTLRowBytes(m_Format, FakeLevelWidth(level));
    const size_t planeBytes = MTLImageBytes(m_Format, FakeLevelWidth(level), FakeLevelHeight(level));
    const RegionLayout l = LayoutOf(m_Format, region);
    // Row size 0 means tightly packed rows of the region here, unlike in replaceRegion, where it
    // selects the whole level's rows.
    const size_t destinationRow = bytesPerRow != 0 ? bytesPerRow : l.rowBytes;
    const size_t destinationPlane = bytesPerImage != 0 ? bytesPerImage : destinationRow * l.rows;
    // A destination row shorter than the region's row cuts the data off; in a longer one the
    // padding bytes are not written.
    const size_t copyRow = std::min(l.rowBytes, destinationRow);
    for (size_t z = 0; z < region.size.depth; ++z)
        for (size_t y = 0; y < l.rows; ++y)
            std::memcpy(static_cast<uint8_t*>(bytes) + z * destinationPlane + y * destinationRow,
                        image + (region.origin.z + z) * planeBytes + (l.firstRow + y) * levelRow + l.firstByte,
                        copyRow);
}

void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t level) const
{
    getBytes(bytes, bytesPerRow, 0, region, level, 0);
}

// ---- States ---------------------------------------------------------------------------------------------

MTLSamplerState::MTLSamplerState(const MTLSamplerDescriptor& d)
{
    // The state fills a descriptor of its own and takes over the label separately, since the label
    // of the state object is distinct from that of its descriptor.
    m_Descriptor.CopyFrom(d);
    setLabel(d.label());
}

MTLRenderPipelineState::MTLRenderPipelineState(const MTLRenderPipelineDescriptor& d)
{
    m_Descriptor.CopyFrom(d);
    setLabel(d.label());
}

MTLDepthStencilState::MTLDepthStencilState(const MTLDepthStencilDescriptor& d)
{
    m_Descriptor.CopyFrom(d);
    setLabel(d.label());
}

// ---- Libraries ------------------------------------------------------------------------------------------

MTLFunction* MTLLibrary::newFunctionWithName(const std::string& name) const
{
    // Names are compared exactly and the first match wins when a name occurs twice. Each call
    // makes a new function object, which the caller owns; an unknown name gives null.
    for (const auto& entry : m_Entries)
        if (entry.first == name)
            return new MTLFunction(entry.first, entry.second, m_Source);
    return nullptr;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    // Names come in the order of the stored entries, with repeated names kept.
    std::vector<std::string> names;
    for (const auto& entry : m_Entries)
        names.push_back(entry.first);
    return names;
}

namespace
{
// Outcome of one Compile call. Any error means failure, and entries are then left empty; warnings
// alone do not stop a library from being made.
struct CompileResult
{
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, MTLFunctionType>> entries;
};

std::string Diagnostic(int line, int column, const char* kind, const std::string& text)
{
    // Line and column count from 1, giving for example "program_source:3:7: error: unexpected
    // character '@'".
    return Format("program_source:%d:%d: %s: %s", line, column, kind, text.c_str());
}

bool IsIdentifierChar(char c)
{
    // Spelled out for ASCII so that the result does not depend on the locale. Digits count too,
    // which lets the callers find word boundaries.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The source with comments and string literals blanked (line breaks kept), or an error.
std::string StripComments(const std::string& s, CompileResult& result)
{
    // Blanking instead of deleting keeps every character at its offset, so the lines and columns
    // reported by CheckDirectivesAndBrackets are those of the original source.
    std::string out = s;
    int line = 1;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\n')
            ++line;
        if (s.compare(i, 2, "//") == 0)
        {
            while (i < s.size() && s[i] != '\n')
                out[i++] = ' ';
            // The inner loop stops on the line break or at the end of the text. Stepping back lets
            // the outer loop visit that line break and count it; otherwise later line numbers
            // would be one short.
            --i;
        }
        else if (s.compare(i, 2, "/*") == 0)
        {
            const size_t end = s.find("*/", i + 2);
            if (end == std::string::npos)
            {
                result.errors.push_back(Diagnostic(line, 1, "error", "unterminated /* comment"));
                return out;
            }
            // The outer loop jumps over the whole comment, so its line breaks have to be counted
            // here.
            for (size_t k = i; k < end + 2; ++k)
                if (s[k] != '\n')
                    out[k] = ' ';
                else
                    ++line;
            // Lands on the closing slash; the loop's own increment then moves past it.
            i = end + 1;
        }
        else if (s[i] == '"')
        {
            // A literal has to close on its own line. The quotes stay and only the text between
            // them is blanked, so brackets, keywords and comment marks inside a string are not
            // taken for code.
            size_t k = i + 1;
            while (k < s.size() && s[k] != '"' && s[k] != '\n')
                ++k;
            if (k >= s.size() || s[k] != '"')
            {
                result.errors.push_back(Diagnostic(line, 1, "error", "missing terminating '\"' character"));
                return out;
            }
            for (size_t j = i + 1; j < k; ++j)
                out[j] = ' ';
            i = k;
        }
    }
    return out;
}

// Expects text from StripComments, as brackets or odd characters in comments and strings would
// otherwise be reported. Keeps a stack of open brackets and collects messages into the result.
void CheckDirectivesAndBrackets(const std::string& s, CompileResult& result)
{
    std::vector<std::pair<char, int>> open;
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        const int column = int(i - lineStart) + 1;
        if (c == '\n')
        {
            ++line;
            lineStart = i + 1;
            continue;
        }
        if (c == '#')
        {
            // A directive runs to the end of its line, or of the text when no line break follows.
            // Its contents are not checked for brackets, so a macro body may hold an unpaired one.
            const size_t end = std::min(s.find('\n', i), s.size());
            const std::string directive = s.substr(i, end - i);
            // Only the prefix is tested and conditions are not evaluated, so an #error fails the
            // compile whatever #if surrounds it. The message is the rest of the line after the
            // directive word.
            if (directive.rfind("#warning", 0) == 0)
                result.warnings.push_back(Diagnostic(line, column, "warning", directive.substr(8)));
            else if (directive.rfind("#error", 0) == 0)
                result.errors.push_back(Diagnostic(line, column, "error", directive.substr(6)));
            // Leaves the line break for the next round, which needs it to advance line and
            // lineStart.
            i = end - 1;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            open.push_back({c, line});
        else if (c == ')' || c == ']' || c == '}')
        {
            const char expected = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back().first != expected)
            {
                // Checking ends at the first mismatch, since the stack no longer fits the text and
                // further bracket errors would only follow from this one. Unexpected characters,
                // in contrast, are collected and the scan goes on.
                result.errors.push_back(Diagnostic(line, column, "error", Format("extraneous '%c'", c)));
                return;
            }
            open.pop_back();
        }
        else if (c == '@' || c == '$' || c == '`')
            result.errors.push_back(Diagnostic(line, column, "error", Format("unexpected character '%c'", c)));
    }
    if (!open.empty())
    {
        // Only the innermost open bracket is reported, at the last line: "void f() { g(" ends with
        // "expected ')'", although the brace is open as well.
        const char closing = open.back().first == '(' ? ')' : open.back().first == '[' ? ']' : '}';
        result.errors.push_back(Diagnostic(line, 1, "error", Format("expected '%c'", closing)));
    }
}

// Entry functions: "vertex T name(", "fragment T name(" and "kernel void name(" at any depth.
void FindEntries(const std::string& s, CompileResult& result)
{
    // The table is walked one qualifier at a time, so entries list vertex functions first, then
    // fragment, then kernel, each group in source order.
    static const std::pair<const char*, MTLFunctionType> kQualifiers[] = {
        {"vertex", MTLFunctionTypeVertex}, {"fragment", MTLFunctionTypeFragment}, {"kernel", MTLFunctionTypeKernel}};
    for (const auto& q : kQualifiers)
    {
        const std::string word = q.first;
        for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1))
        {
            // Accepts whole words only: "vertexCount" and "my_vertex" are passed over. The length
            // test comes before the character after the word is read.
            if ((at > 0 && IsIdentifierChar(s[at - 1])) || at + word.size() >= s.size() ||
                IsIdentifierChar(s[at + word.size()]))
                continue;
            // Return type (identifiers, '::', '<…>'), then the name and '('.
            size_t i = at + word.size();
            // Advances the shared cursor i over blanks and line breaks, so qualifier, type and
            // name may stand on separate lines.
            auto skipSpace = [&] {
                while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
                    ++i;
            };
            skipSpace();
            // For "fragment metal::float4 Lit(" this consumes "metal::float4", leaving "Lit" as
            // the name. With nothing to consume the word is no entry qualifier and the search
            // moves on.
            const size_t typeStart = i;
            while (i < s.size() && (IsIdentifierChar(s[i]) || s[i] == ':' || s[i] == '<' || s[i] == '>'))
                ++i;
            if (i == typeStart)
                continue;
            skipSpace();
            const size_t nameStart = i;
            while (i < s.size() && IsIdentifierChar(s[i]))
                ++i;
            if (i == nameStart)
                continue;
            const std::string name = s.substr(nameStart, i - nameStart);
            skipSpace();
            // The parenthesis tells a function from other uses of the word. The body is not looked
            // at, so a prototype adds an entry just as a definition does.
            if (i < s.size() && s[i] == '(')
                result.entries.push_back({name, q.second});
        }
    }
}

CompileResult Compile(const std::string& source)
{
    CompileResult result;
    // Each stage relies on the one before. After an unclosed comment or string the text is only
    // partly blanked, so the bracket check would report follow-up errors; hence the early return.
    const std::string code = StripComments(source, result);
    if (!result.errors.empty())
        return result;
    CheckDirectivesAndBrackets(code, result);
    if (result.errors.empty())
        FindEntries(code, result);
    return result;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += (all.empty() ? "" : "\n") + l;
    return all;
}
} // namespace

// ---- The device ---------------------------------------------------------------------------------------

MTLDevice::MTLDevice() = default;

MTLDevice::~MTLDevice()
{
    // Runs in the destructor body, while the device's members still exist.
    m_Timeline.CompleteAll();
}

MTLDevice* MTLCreateSystemDefaultDevice()
{
    // There is no system device here; callers get one from FakeCreateDevice.
    return nullptr;
}

MTLDevice* FakeCreateDevice()
{
    return new MTLDevice();
}

CAMetalDrawable* FakeCreateDrawable(MTLDevice* device, size_t width, size_t height, MTLPixelFormat format)
{
    // Width, height and format are checked by newTextureWithDescriptor, so a zero size also ends
    // in a null drawable.
    if (device == nullptr)
        return nullptr;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    MTLTexture* texture = device->newTextureWithDescriptor(&descriptor);
    if (texture == nullptr)
        return nullptr;
    CAMetalDrawable* drawable = new CAMetalDrawable(texture);
    // Gives up the reference held since creation, which leaves the drawable in charge of the
    // texture's lifetime.
    texture->release();
    return drawable;
}

MTLCommandQueue* MTLDevice::newCommandQueue()
{
    return new MTLCommandQueue(this);
}

MTLBuffer* MTLDevice::newBufferWithLength(size_t length, MTLResourceOptions options)
{
    // A refused size is logged and returns null before the counter moves, so m_BufferCount counts
    // only buffers that were made.
    if (length == 0 || length > kMaxAllocation)
    {
        ErrorString(Format("Metal: cannot make a buffer of %zu bytes", length));
        return nullptr;
    }
    ++m_BufferCount;
    return new MTLBuffer(this, length, options);
}

MTLBuffer* MTLDevice::newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options)
{
    // Null bytes are allowed and leave the buffer zero-filled. Otherwise the caller must provide
    // at least length readable bytes.
    MTLBuffer* buffer = newBufferWithLength(length, options);
    if (buffer != nullptr && bytes != nullptr)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLTexture* MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* d)
{
    // Refusals return null without logging, unlike those of newBufferWithLength. Zero depth or
    // array length is refused even for types that do not use them.
    if (d == nullptr || d->pixelFormat == MTLPixelFormatInvalid || d->pixelFormat >= MTLPixelFormatCount ||
        d->width == 0 || d->height == 0 || d->depth == 0 || d->arrayLength == 0 || d->width > 16384 ||
        d->height > 16384 || d->depth > 2048)
        return nullptr;
    // The longest side sets the length of the mip chain, with depth counted for 3D only. For
    // 256x64 the loop ends at 9, for the widths 256 down to 1.
    const size_t largest = std::max({d->width, d->height, d->textureType == MTLTextureType3D ? d->depth : 1});
    size_t maxLevels = 1;
    while ((largest >> maxLevels) > 0)
        ++maxLevels;
    // Multisampled textures need 2, 4 or 8 samples and a single level; other types need exactly
    // one sample.
    const bool multisample = d->textureType == MTLTextureType2DMultisample;
    const bool samplesOk = multisample ? (d->sampleCount == 2 || d->sampleCount == 4 || d->sampleCount == 8)
                                       : d->sampleCount == 1;
    if (d->mipmapLevelCount == 0 || d->mipmapLevelCount > maxLevels || !samplesOk ||
        (multisample && d->mipmapLevelCount != 1))
        return nullptr;
    // Repeats the rule of FakeSlices, as no texture exists yet to ask. A new array or cube type
    // has to be added in both places.
    const size_t slices = d->textureType == MTLTextureTypeCube ? 6 * d->arrayLength
                          : d->textureType == MTLTextureType2DArray ? d->arrayLength
                                                                     : 1;
    const size_t planes = d->textureType == MTLTextureType3D ? d->depth : 1;
    // The limit applies to level 0 with all its planes, slices and samples; smaller levels are not
    // counted.
    if (MTLImageBytes(d->pixelFormat, d->width, d->height) * planes * slices * d->sampleCount > kMaxAllocation)
        return nullptr;
    ++m_TextureCount;
    return new MTLTexture(this, *d);
}

MTLSamplerState* MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor* d)
{
    if (d == nullptr)
        return nullptr;
    ++m_SamplerCount;
    return new MTLSamplerState(*d);
}

MTLLibrary* MTLDevice::newLibraryWithSource(const std::string& source, NSObject*, NSError** error)
{
    // Counts every attempt, including sources that fail to compile.
    ++m_CompileCount;
    if (error != nullptr)
        *error = nullptr;
    const CompileResult result = Compile(source);
    if (!result.errors.empty())
    {
        // Warnings are appended after the errors, so a failed compile reports both in one message.
        if (error != nullptr)
            *error = new NSError("Compilation failed: \n\n" + Joined(result.errors) +
                                     (result.warnings.empty() ? "" : "\n" + Joined(result.warnings)),
                                 "");
        return nullptr;
    }
    // Success with warnings returns a library and sets the error too. Callers must judge the
    // outcome by the returned library, not by the error.
    if (!result.warnings.empty() && error != nullptr)
        *error = new NSError("Compilation succeeded with: \n\n" + Joined(result.warnings), "");
    return new MTLLibrary(source, result.entries);
}

MTLRenderPipelineState* MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* d,
                                                                          NSError** error)
{
    if (error != nullptr)
        *error = nullptr;
    // The first problem found is the one reported. The null test has to come first because the
    // others read the descriptor; a missing fragment function is accepted.
    const char* problem = nullptr;
    if (d == nullptr)
        problem = "no descriptor";
    else if (d->vertexFunction() == nullptr)
        problem = "vertexFunction must not be nil";
    else if (d->vertexFunction()->functionType() != MTLFunctionTypeVertex)
        problem = "vertexFunction is not a vertex function";
    else if (d->fragmentFunction() != nullptr && d->fragmentFunction()->functionType() != MTLFunctionTypeFragment)
        problem = "fragmentFunction is not a fragment function";
    if (problem != nullptr)
    {
        if (error != nullptr)
            *error = new NSError(problem, "");
        return nullptr;
    }
    return new MTLRenderPipelineState(*d);
}

MTLDepthStencilState* MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* d)
{
    return d != nullptr ? new MTLDepthStencilState(*d) : nullptr;
}
