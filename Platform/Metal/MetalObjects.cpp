// MetalObjects: reference counting, the framework bundle and its class objects, descriptors and the
// pixel-format table.
#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Metal/Metal.h"

// ---- Base objects ---------------------------------------------------------------------------------------

namespace
{
// Counts every constructed NSObject, not just those on the heap: descriptors embedded in other
// descriptors and the temporary defaults built on the stack in some setters are included while
// they exist.
std::atomic<int> s_LiveObjects{0};
}

NSObject::NSObject()
{
    // Relaxed order is enough because the counter only has to be atomic; no other memory is
    // published through it.
    s_LiveObjects.fetch_add(1, std::memory_order_relaxed);
}

NSObject::~NSObject()
{
    s_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void NSObject::release()
{
    // fetch_sub returns the value before the subtraction, so 1 means this call dropped the last
    // reference. With two threads releasing at count 2, one sees 2 and the other sees 1, and only
    // the second deletes. The acquire-release order makes writes from earlier releasers visible to
    // the destructor. A caller must not touch the object after giving up its own reference.
    if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int NSObject::FakeLiveObjectCount()
{
    // A snapshot: while other threads create or release objects, the number may be out of date by
    // the time it is returned.
    return s_LiveObjects.load(std::memory_order_relaxed);
}

// ---- The framework bundle -------------------------------------------------------------------------------

namespace
{
// Gives each descriptor type a plain function with one shared signature, so the class table can
// store it as a pointer.
template <class T>
NSObject* MakeInstance()
{
    return new T();
}

struct ClassEntry
{
    const char* name;
    MTLClass::Factory factory;
};

// Lookup by name sees just the classes listed here, so a new descriptor type needs a row. The
// spelling must match what callers ask for exactly, case included.
const ClassEntry kDescriptorClasses[] = {
    {"MTLDepthStencilDescriptor", &MakeInstance<MTLDepthStencilDescriptor>},
    {"MTLStencilDescriptor", &MakeInstance<MTLStencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &MakeInstance<MTLRenderPipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &MakeInstance<MTLRenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &MakeInstance<MTLRenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &MakeInstance<MTLRenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &MakeInstance<MTLRenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &MakeInstance<MTLRenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &MakeInstance<MTLRenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &MakeInstance<MTLSamplerDescriptor>},
    {"MTLVertexDescriptor", &MakeInstance<MTLVertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &MakeInstance<MTLVertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &MakeInstance<MTLVertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &MakeInstance<MTLTextureDescriptor>},
};
} // namespace

// Each call builds a new bundle with its own MTLClass objects, so class pointers from two bundles
// differ even for the same name.
NSBundle* NSBundle::FakeMetalFramework()
{
    NSBundle* bundle = new NSBundle();
    // The names are string literals with static lifetime, so they stay valid for as long as any
    // class object exists.
    for (const ClassEntry& entry : kDescriptorClasses)
        bundle->m_Classes.push_back(new MTLClass(entry.name, entry.factory));
    return bundle;
}

NSBundle::~NSBundle()
{
    // Gives back the bundle's reference instead of deleting, so a class object retained elsewhere
    // outlives the bundle.
    for (MTLClass* cls : m_Classes)
        cls->release();
}

// The result is borrowed: no reference is added, so the caller must keep the bundle alive or
// retain the class itself. An unknown name gives null.
MTLClass* NSBundle::classNamed(const char* name) const
{
    // strcmp has undefined behaviour on a null pointer, so null must be caught before the loop.
    if (name == nullptr)
        return nullptr;
    for (MTLClass* cls : m_Classes)
        if (std::strcmp(cls->name(), name) == 0)
            return cls;
    return nullptr;
}

// ---- Descriptors ----------------------------------------------------------------------------------------

namespace
{
// Retains the new object before releasing the old one, so setting the same object again is safe.
template <class T>
void Assign(T*& slot, T* value)
{
    if (value != nullptr)
        value->retain();
    // When slot and value are the same object at count 1, the count runs 1, 2, 1; the other order
    // would reach 0 and delete the object about to be stored. The slot must already hold null or a
    // pointer that owns a reference.
    if (slot != nullptr)
        slot->release();
    slot = value;
}
} // namespace

MTLRenderPassAttachmentDescriptor::~MTLRenderPassAttachmentDescriptor()
{
    // The template argument is spelled out because T cannot be deduced from a bare nullptr.
    Assign<MTLTexture>(m_Texture, nullptr);
    Assign<MTLTexture>(m_ResolveTexture, nullptr);
}

void MTLRenderPassAttachmentDescriptor::setTexture(MTLTexture* texture)
{
    Assign(m_Texture, texture);
}

void MTLRenderPassAttachmentDescriptor::setResolveTexture(MTLTexture* texture)
{
    Assign(m_ResolveTexture, texture);
}

// Shares the textures by taking references and copies the rest by value. Clear values belong to
// the derived colour, depth and stencil types, so each caller has to copy those itself.
void MTLRenderPassAttachmentDescriptor::CopyFrom(const MTLRenderPassAttachmentDescriptor& o)
{
    // Going through the setters keeps the reference counts right; a plain pointer copy would leave
    // two owners with one reference.
    setTexture(o.m_Texture);
    setResolveTexture(o.m_ResolveTexture);
    level = o.level;
    slice = o.slice;
    depthPlane = o.depthPlane;
    resolveLevel = o.resolveLevel;
    resolveSlice = o.resolveSlice;
    resolveDepthPlane = o.resolveDepthPlane;
    loadAction = o.loadAction;
    storeAction = o.storeAction;
}

void MTLRenderPassDescriptor::setColorAttachment(size_t index, const MTLRenderPassColorAttachmentDescriptor* attachment)
{
    // An index past the last slot is ignored silently, leaving the descriptor unchanged.
    if (index >= size_t(kMaxColorAttachments))
        return;
    MTLRenderPassColorAttachmentDescriptor& slot = m_Color[index];
    if (attachment == nullptr)
    {
        // Null resets the slot to a freshly constructed state, which also releases the textures it
        // held.
        const MTLRenderPassColorAttachmentDescriptor empty;
        slot.CopyFrom(empty);
        slot.clearColor = empty.clearColor;
        return;
    }
    // The slot takes a copy, so later changes to the caller's attachment do not reach this pass
    // descriptor.
    slot.CopyFrom(*attachment);
    slot.clearColor = attachment->clearColor;
}

void MTLRenderPassDescriptor::CopyFrom(const MTLRenderPassDescriptor& o)
{
    // The address passed is never null, so this always takes the copying path, clear colour
    // included.
    for (int i = 0; i < kMaxColorAttachments; ++i)
        setColorAttachment(size_t(i), &o.m_Color[i]);
    m_Depth.CopyFrom(o.m_Depth);
    m_Depth.clearDepth = o.m_Depth.clearDepth;
    m_Stencil.CopyFrom(o.m_Stencil);
    m_Stencil.clearStencil = o.m_Stencil.clearStencil;
}

// Fields are listed by hand here and in the other CopyFrom methods; a new field must be added too,
// or the target silently keeps its old value.
void MTLSamplerDescriptor::CopyFrom(const MTLSamplerDescriptor& o)
{
    minFilter = o.minFilter;
    magFilter = o.magFilter;
    mipFilter = o.mipFilter;
    maxAnisotropy = o.maxAnisotropy;
    sAddressMode = o.sAddressMode;
    tAddressMode = o.tAddressMode;
    rAddressMode = o.rAddressMode;
    setLabel(o.label());
}

void MTLRenderPipelineColorAttachmentDescriptor::CopyFrom(const MTLRenderPipelineColorAttachmentDescriptor& o)
{
    pixelFormat = o.pixelFormat;
    // The blend factors and operations are copied even when blending is off, so turning it on
    // later in the copy uses the source's settings.
    blendingEnabled = o.blendingEnabled;
    sourceRGBBlendFactor = o.sourceRGBBlendFactor;
    destinationRGBBlendFactor = o.destinationRGBBlendFactor;
    rgbBlendOperation = o.rgbBlendOperation;
    sourceAlphaBlendFactor = o.sourceAlphaBlendFactor;
    destinationAlphaBlendFactor = o.destinationAlphaBlendFactor;
    alphaBlendOperation = o.alphaBlendOperation;
    writeMask = o.writeMask;
}

void MTLVertexDescriptor::CopyFrom(const MTLVertexDescriptor& o)
{
    // Unused entries are copied as well, which overwrites whatever the target held there before.
    for (int i = 0; i < kMaxAttributes; ++i)
    {
        m_Attributes[i].format = o.m_Attributes[i].format;
        m_Attributes[i].offset = o.m_Attributes[i].offset;
        m_Attributes[i].bufferIndex = o.m_Attributes[i].bufferIndex;
    }
    for (int i = 0; i < kMaxLayouts; ++i)
    {
        m_Layouts[i].stride = o.m_Layouts[i].stride;
        m_Layouts[i].stepFunction = o.m_Layouts[i].stepFunction;
        m_Layouts[i].stepRate = o.m_Layouts[i].stepRate;
    }
}

MTLRenderPipelineDescriptor::~MTLRenderPipelineDescriptor()
{
    Assign<MTLFunction>(m_VertexFunction, nullptr);
    Assign<MTLFunction>(m_FragmentFunction, nullptr);
}

void MTLRenderPipelineDescriptor::setVertexFunction(MTLFunction* function)
{
    Assign(m_VertexFunction, function);
}

void MTLRenderPipelineDescriptor::setFragmentFunction(MTLFunction* function)
{
    Assign(m_FragmentFunction, function);
}

void MTLRenderPipelineDescriptor::setVertexDescriptor(const MTLVertexDescriptor* descriptor)
{
    m_HasVertexDescriptor = descriptor != nullptr;
    // Null only clears the flag. The earlier contents stay in m_VertexDescriptor, so the flag, not
    // the contents, tells whether a descriptor is set.
    if (descriptor != nullptr)
        m_VertexDescriptor.CopyFrom(*descriptor);
}

void MTLRenderPipelineDescriptor::CopyFrom(const MTLRenderPipelineDescriptor& o)
{
    setVertexFunction(o.m_VertexFunction);
    setFragmentFunction(o.m_FragmentFunction);
    // Passing through the setter updates the presence flag together with the contents.
    setVertexDescriptor(o.vertexDescriptor());
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
        m_Color[i].CopyFrom(o.m_Color[i]);
    depthAttachmentPixelFormat = o.depthAttachmentPixelFormat;
    stencilAttachmentPixelFormat = o.stencilAttachmentPixelFormat;
    sampleCount = o.sampleCount;
    setLabel(o.label());
}

void MTLStencilDescriptor::CopyFrom(const MTLStencilDescriptor& o)
{
    stencilCompareFunction = o.stencilCompareFunction;
    stencilFailureOperation = o.stencilFailureOperation;
    depthFailureOperation = o.depthFailureOperation;
    depthStencilPassOperation = o.depthStencilPassOperation;
    readMask = o.readMask;
    writeMask = o.writeMask;
}

void MTLDepthStencilDescriptor::setFrontFaceStencil(const MTLStencilDescriptor* stencil)
{
    const MTLStencilDescriptor defaults;
    m_HasFront = stencil != nullptr;
    // Unlike the vertex descriptor setter, null here also restores the default contents, so no
    // settings from an earlier stencil linger behind the cleared flag.
    m_Front.CopyFrom(stencil != nullptr ? *stencil : defaults);
}

void MTLDepthStencilDescriptor::setBackFaceStencil(const MTLStencilDescriptor* stencil)
{
    const MTLStencilDescriptor defaults;
    m_HasBack = stencil != nullptr;
    m_Back.CopyFrom(stencil != nullptr ? *stencil : defaults);
}

void MTLDepthStencilDescriptor::CopyFrom(const MTLDepthStencilDescriptor& o)
{
    depthCompareFunction = o.depthCompareFunction;
    depthWriteEnabled = o.depthWriteEnabled;
    setFrontFaceStencil(o.frontFaceStencil());
    setBackFaceStencil(o.backFaceStencil());
    setLabel(o.label());
}

// ---- Pixel formats --------------------------------------------------------------------------------------

namespace
{
// Indexed directly by the enum value, so rows must keep the enum's order. Columns are name, bytes
// per block, block width and height, then minimum width and height in pixels; uncompressed formats
// use 1 x 1 blocks. A row missing at the end would be zero-filled, and its zero block width would
// divide by zero in MTLRowBytes.
const MTLPixelFormatInfo kFormats[MTLPixelFormatCount] = {
    {"Invalid", 0, 1, 1, 1, 1},
    {"A8Unorm", 1, 1, 1, 1, 1},
    {"R8Unorm", 1, 1, 1, 1, 1},
    {"R8Unorm_sRGB", 1, 1, 1, 1, 1},
    {"R16Unorm", 2, 1, 1, 1, 1},
    {"R16Float", 2, 1, 1, 1, 1},
    {"RG16Float", 4, 1, 1, 1, 1},
    {"R32Float", 4, 1, 1, 1, 1},
    {"RG32Float", 8, 1, 1, 1, 1},
    {"R32Uint", 4, 1, 1, 1, 1},
    {"RG32Uint", 8, 1, 1, 1, 1},
    {"RGBA32Uint", 16, 1, 1, 1, 1},
    {"B5G6R5Unorm", 2, 1, 1, 1, 1},
    {"A1BGR5Unorm", 2, 1, 1, 1, 1},
    {"ABGR4Unorm", 2, 1, 1, 1, 1},
    {"RGBA8Unorm", 4, 1, 1, 1, 1},
    {"RGBA8Unorm_sRGB", 4, 1, 1, 1, 1},
    {"BGRA8Unorm", 4, 1, 1, 1, 1},
    {"BGRA8Unorm_sRGB", 4, 1, 1, 1, 1},
    {"RGB10A2Unorm", 4, 1, 1, 1, 1},
    {"RG11B10Float", 4, 1, 1, 1, 1},
    {"RGBA16Float", 8, 1, 1, 1, 1},
    {"RGBA32Float", 16, 1, 1, 1, 1},
    // PVRTC: 8-byte blocks of 8 x 4 (2 bpp) or 4 x 4 (4 bpp) pixels, at least two blocks a side.
    {"PVRTC_RGB_2BPP", 8, 8, 4, 16, 8},
    {"PVRTC_RGB_2BPP_sRGB", 8, 8, 4, 16, 8},
    {"PVRTC_RGBA_2BPP", 8, 8, 4, 16, 8},
    {"PVRTC_RGBA_2BPP_sRGB", 8, 8, 4, 16, 8},
    {"PVRTC_RGB_4BPP", 8, 4, 4, 8, 8},
    {"PVRTC_RGB_4BPP_sRGB", 8, 4, 4, 8, 8},
    {"PVRTC_RGBA_4BPP", 8, 4, 4, 8, 8},
    {"PVRTC_RGBA_4BPP_sRGB", 8, 4, 4, 8, 8},
    {"EAC_R11Unorm", 8, 4, 4, 1, 1},
    {"EAC_R11Snorm", 8, 4, 4, 1, 1},
    {"EAC_RG11Unorm", 16, 4, 4, 1, 1},
    {"EAC_RG11Snorm", 16, 4, 4, 1, 1},
    {"EAC_RGBA8", 16, 4, 4, 1, 1},
    {"EAC_RGBA8_sRGB", 16, 4, 4, 1, 1},
    {"ETC2_RGB8", 8, 4, 4, 1, 1},
    {"ETC2_RGB8_sRGB", 8, 4, 4, 1, 1},
    {"ETC2_RGB8A1", 8, 4, 4, 1, 1},
    {"ETC2_RGB8A1_sRGB", 8, 4, 4, 1, 1},
    {"Depth32Float", 4, 1, 1, 1, 1},
    {"Stencil8", 1, 1, 1, 1, 1},
    {"Depth32Float_Stencil8", 8, 1, 1, 1, 1},
};
} // namespace

const MTLPixelFormatInfo& MTLGetPixelFormatInfo(MTLPixelFormat format)
{
    // Values at or past the count fall back to the Invalid row, whose zero bytes per block makes
    // the size functions return 0.
    return format < MTLPixelFormatCount ? kFormats[format] : kFormats[0];
}

size_t MTLRowBytes(MTLPixelFormat format, size_t width)
{
    const MTLPixelFormatInfo& info = MTLGetPixelFormatInfo(format);
    // Raising to the minimum comes before rounding up to whole blocks. PVRTC_RGB_2BPP at width 4
    // becomes 16, then (16 + 7) / 8 = 2 blocks, or 16 bytes. A width of 0 counts as at least 1.
    const size_t w = std::max<size_t>(width, size_t(info.minWidth));
    return (w + size_t(info.blockWidth) - 1) / size_t(info.blockWidth) * size_t(info.bytesPerBlock);
}

size_t MTLImageBytes(MTLPixelFormat format, size_t width, size_t height)
{
    const MTLPixelFormatInfo& info = MTLGetPixelFormatInfo(format);
    const size_t h = std::max<size_t>(height, size_t(info.minHeight));
    // Rows here are rows of blocks, packed without padding. An 8 x 8 PVRTC_RGB_2BPP image has 16
    // bytes per row and (8 + 3) / 4 = 2 rows, so 32 bytes.
    return MTLRowBytes(format, width) * ((h + size_t(info.blockHeight) - 1) / size_t(info.blockHeight));
}
