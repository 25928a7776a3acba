// Metal: our own Metal-shaped layer for a machine without Metal. Objects are reference counted; buffers
// and textures hold real bytes in CPU memory (per level, slice and sample); encoders record every call
// with its arguments; a render pass performs its Clear load actions and multisample resolves on the CPU,
// blit encoders copy and build mip chains by a box filter; draws are only recorded. Committed command
// buffers complete when the device's timeline is moved (tests drive it); waitUntilCompleted completes at
// once. Compiling a library checks the source's shape and finds its vertex and fragment entry functions.
//
// Names follow the platform's: lowerCamel calls are what device code uses; the Fake… calls and the
// MTLTimeline are this stand-in's own hooks for tests. Every call that makes an object (new…,
// commandBuffer, …CommandEncoder…, newObject) hands the caller one reference to release. Enumeration
// values are this layer's own.
//
// Sections: base objects; enumerations; plain records; descriptors; resources; programs and states;
// commands; the device and the timeline.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---- Base objects ---------------------------------------------------------------------------------------

class NSObject
{
public:
    NSObject();
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    NSObject* retain()
    {
        m_RetainCount.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    // Destroys the object when the last reference goes.
    void release();
    int retainCount() const { return m_RetainCount.load(std::memory_order_relaxed); }

    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }
    // The platform class name ("MTLTextureDescriptor", …).
    virtual const char* className() const = 0;

    // Objects alive in this process; tests check for leaks with it.
    static int FakeLiveObjectCount();

protected:
    // Objects go through release; descriptors' attachment records live inside their descriptor and are
    // never released on their own.
    virtual ~NSObject();

private:
    std::atomic<int> m_RetainCount{1};
    std::string m_Label;
};

// Retains what it is given; releases on destruction. Adopt takes over a reference the caller owns.
template <class T>
class NSRef
{
public:
    NSRef() = default;
    NSRef(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->retain();
    }
    NSRef(const NSRef& o) : NSRef(o.m_Object) {}
    NSRef(NSRef&& o) noexcept : m_Object(o.m_Object) { o.m_Object = nullptr; }
    ~NSRef() { reset(); }
    NSRef& operator=(NSRef o) noexcept
    {
        std::swap(m_Object, o.m_Object);
        return *this;
    }
    static NSRef Adopt(T* object)
    {
        NSRef r;
        r.m_Object = object;
        return r;
    }
    void reset()
    {
        if (m_Object != nullptr)
            m_Object->release();
        m_Object = nullptr;
    }
    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};

class NSError : public NSObject
{
public:
    NSError(std::string description, std::string failureReason)
        : m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
    {
    }
    const char* className() const override { return "NSError"; }
    const std::string& localizedDescription() const { return m_Description; }
    const std::string& localizedFailureReason() const { return m_FailureReason; }

private:
    std::string m_Description;
    std::string m_FailureReason;
};

// A class object of the framework: makes fresh instances of its class.
class MTLClass : public NSObject
{
public:
    typedef NSObject* (*Factory)();
    MTLClass(const char* name, Factory factory) : m_Name(name), m_Factory(factory) {}
    const char* className() const override { return "MTLClass"; }
    const char* name() const { return m_Name; }
    // alloc + init: a new instance, one reference owned by the caller.
    NSObject* newObject() const { return m_Factory(); }

private:
    const char* m_Name;
    Factory m_Factory;
};

// The framework bundle; classNamed answers the descriptor classes (null for any other name).
class NSBundle : public NSObject
{
public:
    const char* className() const override { return "NSBundle"; }
    MTLClass* classNamed(const char* name) const;
    // A loaded Metal framework bundle (one reference to the caller).
    static NSBundle* FakeMetalFramework();

protected:
    ~NSBundle() override;

private:
    NSBundle() = default;
    std::vector<MTLClass*> m_Classes;
};

// A new instance of T through its class object; null when the class is null or makes something else.
template <class T>
T* NewFromClass(const MTLClass* cls)
{
    if (cls == nullptr)
        return nullptr;
    NSObject* object = cls->newObject();
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr && object != nullptr)
        object->release();
    return typed;
}

// ---- Enumerations -------------------------------------------------------------------------------------

enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm,
    MTLPixelFormatR8Unorm,
    MTLPixelFormatR8Unorm_sRGB,
    MTLPixelFormatR16Unorm,
    MTLPixelFormatR16Float,
    MTLPixelFormatRG16Float,
    MTLPixelFormatR32Float,
    MTLPixelFormatRG32Float,
    MTLPixelFormatR32Uint,
    MTLPixelFormatRG32Uint,
    MTLPixelFormatRGBA32Uint,
    MTLPixelFormatB5G6R5Unorm,
    MTLPixelFormatA1BGR5Unorm,
    MTLPixelFormatABGR4Unorm,
    MTLPixelFormatRGBA8Unorm,
    MTLPixelFormatRGBA8Unorm_sRGB,
    MTLPixelFormatBGRA8Unorm,
    MTLPixelFormatBGRA8Unorm_sRGB,
    MTLPixelFormatRGB10A2Unorm,
    MTLPixelFormatRG11B10Float,
    MTLPixelFormatRGBA16Float,
    MTLPixelFormatRGBA32Float,
    MTLPixelFormatPVRTC_RGB_2BPP,
    MTLPixelFormatPVRTC_RGB_2BPP_sRGB,
    MTLPixelFormatPVRTC_RGBA_2BPP,
    MTLPixelFormatPVRTC_RGBA_2BPP_sRGB,
    MTLPixelFormatPVRTC_RGB_4BPP,
    MTLPixelFormatPVRTC_RGB_4BPP_sRGB,
    MTLPixelFormatPVRTC_RGBA_4BPP,
    MTLPixelFormatPVRTC_RGBA_4BPP_sRGB,
    MTLPixelFormatEAC_R11Unorm,
    MTLPixelFormatEAC_R11Snorm,
    MTLPixelFormatEAC_RG11Unorm,
    MTLPixelFormatEAC_RG11Snorm,
    MTLPixelFormatEAC_RGBA8,
    MTLPixelFormatEAC_RGBA8_sRGB,
    MTLPixelFormatETC2_RGB8,
    MTLPixelFormatETC2_RGB8_sRGB,
    MTLPixelFormatETC2_RGB8A1,
    MTLPixelFormatETC2_RGB8A1_sRGB,
    MTLPixelFormatDepth32Float,
    MTLPixelFormatStencil8,
    MTLPixelFormatDepth32Float_Stencil8,
    MTLPixelFormatCount
};

enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 0,
    MTLTextureType2DArray,
    MTLTextureType2DMultisample,
    MTLTextureTypeCube,
    MTLTextureType3D
};

typedef uint32_t MTLResourceOptions; // 0: shared storage, default CPU cache mode

enum MTLLoadAction : uint32_t { MTLLoadActionDontCare = 0, MTLLoadActionLoad, MTLLoadActionClear };
enum MTLStoreAction : uint32_t { MTLStoreActionDontCare = 0, MTLStoreActionStore, MTLStoreActionMultisampleResolve };

enum MTLSamplerMinMagFilter : uint32_t { MTLSamplerMinMagFilterNearest = 0, MTLSamplerMinMagFilterLinear };
enum MTLSamplerMipFilter : uint32_t
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest,
    MTLSamplerMipFilterLinear
};
enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge,
    MTLSamplerAddressModeRepeat,
    MTLSamplerAddressModeMirrorRepeat,
    MTLSamplerAddressModeClampToZero
};

enum MTLCompareFunction : uint32_t
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess,
    MTLCompareFunctionEqual,
    MTLCompareFunctionLessEqual,
    MTLCompareFunctionGreater,
    MTLCompareFunctionNotEqual,
    MTLCompareFunctionGreaterEqual,
    MTLCompareFunctionAlways
};

enum MTLStencilOperation : uint32_t
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero,
    MTLStencilOperationReplace,
    MTLStencilOperationIncrementClamp,
    MTLStencilOperationDecrementClamp,
    MTLStencilOperationInvert,
    MTLStencilOperationIncrementWrap,
    MTLStencilOperationDecrementWrap
};

enum MTLBlendFactor : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne,
    MTLBlendFactorSourceColor,
    MTLBlendFactorOneMinusSourceColor,
    MTLBlendFactorSourceAlpha,
    MTLBlendFactorOneMinusSourceAlpha,
    MTLBlendFactorDestinationColor,
    MTLBlendFactorOneMinusDestinationColor,
    MTLBlendFactorDestinationAlpha,
    MTLBlendFactorOneMinusDestinationAlpha,
    MTLBlendFactorSourceAlphaSaturated
};

enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract,
    MTLBlendOperationReverseSubtract,
    MTLBlendOperationMin,
    MTLBlendOperationMax
};

enum MTLColorWriteMask : uint32_t
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskAlpha = 1,
    MTLColorWriteMaskBlue = 2,
    MTLColorWriteMaskGreen = 4,
    MTLColorWriteMaskRed = 8,
    MTLColorWriteMaskAll = 15
};

enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine,
    MTLPrimitiveTypeLineStrip,
    MTLPrimitiveTypeTriangle,
    MTLPrimitiveTypeTriangleStrip
};

enum MTLIndexType : uint32_t { MTLIndexTypeUInt16 = 0, MTLIndexTypeUInt32 };
enum MTLCullMode : uint32_t { MTLCullModeNone = 0, MTLCullModeFront, MTLCullModeBack };
enum MTLWinding : uint32_t { MTLWindingClockwise = 0, MTLWindingCounterClockwise };
enum MTLTriangleFillMode : uint32_t { MTLTriangleFillModeFill = 0, MTLTriangleFillModeLines };

enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar4Normalized,
    MTLVertexFormatChar4Normalized,
    MTLVertexFormatShort2,
    MTLVertexFormatShort4,
    MTLVertexFormatShort2Normalized,
    MTLVertexFormatShort4Normalized,
    MTLVertexFormatHalf2,
    MTLVertexFormatHalf4,
    MTLVertexFormatFloat,
    MTLVertexFormatFloat2,
    MTLVertexFormatFloat3,
    MTLVertexFormatFloat4
};

enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex,
    MTLVertexStepFunctionPerInstance
};

enum MTLFunctionType : uint32_t { MTLFunctionTypeVertex = 1, MTLFunctionTypeFragment, MTLFunctionTypeKernel };

enum MTLCommandBufferStatus : uint32_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusCommitted,
    MTLCommandBufferStatusCompleted,
    MTLCommandBufferStatusError
};

// ---- Plain records --------------------------------------------------------------------------------------

struct MTLOrigin
{
    size_t x = 0, y = 0, z = 0;
};
struct MTLSize
{
    size_t width = 0, height = 0, depth = 0;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
inline MTLRegion MTLRegionMake2D(size_t x, size_t y, size_t width, size_t height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}
inline MTLRegion MTLRegionMake3D(size_t x, size_t y, size_t z, size_t width, size_t height, size_t depth)
{
    return MTLRegion{{x, y, z}, {width, height, depth}};
}
struct MTLClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 1;
};
inline MTLClearColor MTLClearColorMake(double r, double g, double b, double a)
{
    return MTLClearColor{r, g, b, a};
}
struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect
{
    size_t x, y, width, height;
};

// What a pixel format is made of: bytes per block of blockWidth x blockHeight pixels (1 x 1 when not
// compressed) and the smallest storage a level takes in pixels (PVRTC keeps at least two blocks a side).
struct MTLPixelFormatInfo
{
    const char* name;
    int bytesPerBlock;
    int blockWidth;
    int blockHeight;
    int minWidth;
    int minHeight;
};
const MTLPixelFormatInfo& MTLGetPixelFormatInfo(MTLPixelFormat format);
// Bytes of one width x height image of the format (0 for an invalid format).
size_t MTLImageBytes(MTLPixelFormat format, size_t width, size_t height);
size_t MTLRowBytes(MTLPixelFormat format, size_t width);

// ---- Descriptors ----------------------------------------------------------------------------------------

class MTLTextureDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLTextureDescriptor"; }
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    size_t width = 1, height = 1, depth = 1;
    size_t mipmapLevelCount = 1;
    size_t sampleCount = 1;
    size_t arrayLength = 1;
    uint32_t usage = 1;
    uint32_t storageMode = 0;
};

class MTLSamplerDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLSamplerDescriptor"; }
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    size_t maxAnisotropy = 1;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    void CopyFrom(const MTLSamplerDescriptor& o);
};

class MTLTexture;

class MTLRenderPassAttachmentDescriptor : public NSObject
{
public:
    ~MTLRenderPassAttachmentDescriptor() override;
    const char* className() const override { return "MTLRenderPassAttachmentDescriptor"; }
    // The retained setters of the platform: the descriptor keeps its own reference.
    MTLTexture* texture() const { return m_Texture; }
    void setTexture(MTLTexture* texture);
    MTLTexture* resolveTexture() const { return m_ResolveTexture; }
    void setResolveTexture(MTLTexture* texture);
    size_t level = 0, slice = 0, depthPlane = 0;
    size_t resolveLevel = 0, resolveSlice = 0, resolveDepthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    void CopyFrom(const MTLRenderPassAttachmentDescriptor& o);

private:
    MTLTexture* m_Texture = nullptr;
    MTLTexture* m_ResolveTexture = nullptr;
};

class MTLRenderPassColorAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassColorAttachmentDescriptor"; }
    MTLClearColor clearColor;
};

class MTLRenderPassDepthAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassDepthAttachmentDescriptor"; }
    double clearDepth = 1.0;
};

class MTLRenderPassStencilAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassStencilAttachmentDescriptor"; }
    uint32_t clearStencil = 0;
};

class MTLRenderPassDescriptor : public NSObject
{
public:
    static const int kMaxColorAttachments = 8;
    const char* className() const override { return "MTLRenderPassDescriptor"; }
    // Subscripts hand out the descriptor's own attachment records, as the platform does.
    MTLRenderPassColorAttachmentDescriptor* colorAttachments(size_t index) { return &m_Color[index]; }
    const MTLRenderPassColorAttachmentDescriptor* colorAttachments(size_t index) const { return &m_Color[index]; }
    MTLRenderPassDepthAttachmentDescriptor* depthAttachment() { return &m_Depth; }
    const MTLRenderPassDepthAttachmentDescriptor* depthAttachment() const { return &m_Depth; }
    MTLRenderPassStencilAttachmentDescriptor* stencilAttachment() { return &m_Stencil; }
    const MTLRenderPassStencilAttachmentDescriptor* stencilAttachment() const { return &m_Stencil; }
    void setColorAttachment(size_t index, const MTLRenderPassColorAttachmentDescriptor* attachment);
    void CopyFrom(const MTLRenderPassDescriptor& o);

private:
    MTLRenderPassColorAttachmentDescriptor m_Color[kMaxColorAttachments];
    MTLRenderPassDepthAttachmentDescriptor m_Depth;
    MTLRenderPassStencilAttachmentDescriptor m_Stencil;
};

class MTLFunction;
class MTLVertexDescriptor;

class MTLRenderPipelineColorAttachmentDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLRenderPipelineColorAttachmentDescriptor"; }
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    uint32_t writeMask = MTLColorWriteMaskAll;
    void CopyFrom(const MTLRenderPipelineColorAttachmentDescriptor& o);
};

class MTLVertexAttributeDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLVertexAttributeDescriptor"; }
    MTLVertexFormat format = MTLVertexFormatInvalid;
    size_t offset = 0;
    size_t bufferIndex = 0;
};

class MTLVertexBufferLayoutDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLVertexBufferLayoutDescriptor"; }
    size_t stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    size_t stepRate = 1;
};

class MTLVertexDescriptor : public NSObject
{
public:
    static const int kMaxAttributes = 31;
    static const int kMaxLayouts = 31;
    const char* className() const override { return "MTLVertexDescriptor"; }
    MTLVertexAttributeDescriptor* attributes(size_t index) { return &m_Attributes[index]; }
    const MTLVertexAttributeDescriptor* attributes(size_t index) const { return &m_Attributes[index]; }
    MTLVertexBufferLayoutDescriptor* layouts(size_t index) { return &m_Layouts[index]; }
    const MTLVertexBufferLayoutDescriptor* layouts(size_t index) const { return &m_Layouts[index]; }
    void CopyFrom(const MTLVertexDescriptor& o);

private:
    MTLVertexAttributeDescriptor m_Attributes[kMaxAttributes];
    MTLVertexBufferLayoutDescriptor m_Layouts[kMaxLayouts];
};

class MTLRenderPipelineDescriptor : public NSObject
{
public:
    ~MTLRenderPipelineDescriptor() override;
    const char* className() const override { return "MTLRenderPipelineDescriptor"; }
    MTLFunction* vertexFunction() const { return m_VertexFunction; }
    void setVertexFunction(MTLFunction* function);
    MTLFunction* fragmentFunction() const { return m_FragmentFunction; }
    void setFragmentFunction(MTLFunction* function);
    // Copied in, as the platform's setter does; null clears it.
    const MTLVertexDescriptor* vertexDescriptor() const { return m_HasVertexDescriptor ? &m_VertexDescriptor : nullptr; }
    void setVertexDescriptor(const MTLVertexDescriptor* descriptor);
    MTLRenderPipelineColorAttachmentDescriptor* colorAttachments(size_t index) { return &m_Color[index]; }
    const MTLRenderPipelineColorAttachmentDescriptor* colorAttachments(size_t index) const { return &m_Color[index]; }
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    size_t sampleCount = 1;
    void CopyFrom(const MTLRenderPipelineDescriptor& o);

private:
    MTLFunction* m_VertexFunction = nullptr;
    MTLFunction* m_FragmentFunction = nullptr;
    MTLVertexDescriptor m_VertexDescriptor;
    bool m_HasVertexDescriptor = false;
    MTLRenderPipelineColorAttachmentDescriptor m_Color[MTLRenderPassDescriptor::kMaxColorAttachments];
};

class MTLStencilDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLStencilDescriptor"; }
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    uint32_t readMask = 0xFFFFFFFFu;
    uint32_t writeMask = 0xFFFFFFFFu;
    void CopyFrom(const MTLStencilDescriptor& o);
};

class MTLDepthStencilDescriptor : public NSObject
{
public:
    const char* className() const override { return "MTLDepthStencilDescriptor"; }
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // Copied in; null resets to the defaults (no stencil test).
    const MTLStencilDescriptor* frontFaceStencil() const { return m_HasFront ? &m_Front : nullptr; }
    void setFrontFaceStencil(const MTLStencilDescriptor* stencil);
    const MTLStencilDescriptor* backFaceStencil() const { return m_HasBack ? &m_Back : nullptr; }
    void setBackFaceStencil(const MTLStencilDescriptor* stencil);
    void CopyFrom(const MTLDepthStencilDescriptor& o);

private:
    MTLStencilDescriptor m_Front, m_Back;
    bool m_HasFront = false, m_HasBack = false;
};

// ---- Resources ------------------------------------------------------------------------------------------

class MTLDevice;

class MTLResource : public NSObject
{
public:
    MTLDevice* device() const { return m_Device; }

protected:
    explicit MTLResource(MTLDevice* device) : m_Device(device) {}
    MTLDevice* m_Device; // not retained: the device outlives what it makes in this layer
};

class MTLBuffer : public MTLResource
{
public:
    MTLBuffer(MTLDevice* device, size_t length, MTLResourceOptions options);
    const char* className() const override { return "MTLBuffer"; }
    size_t length() const { return m_Bytes.size(); }
    void* contents() { return m_Bytes.data(); }
    MTLResourceOptions resourceOptions() const { return m_Options; }

private:
    std::vector<uint8_t> m_Bytes;
    MTLResourceOptions m_Options;
};

class MTLTexture : public MTLResource
{
public:
    MTLTexture(MTLDevice* device, const MTLTextureDescriptor& descriptor);
    const char* className() const override { return "MTLTexture"; }

    MTLTextureType textureType() const { return m_Type; }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    size_t depth() const { return m_Depth; }
    size_t mipmapLevelCount() const { return m_Levels; }
    size_t sampleCount() const { return m_Samples; }
    size_t arrayLength() const { return m_ArrayLength; }

    // Writes a region of one level and slice. bytesPerRow 0 (PVRTC) means the rows of the whole level;
    // bytesPerImage is the step between depth planes of a 3D region. Regions outside the level are
    // refused with a message and write nothing.
    void replaceRegion(const MTLRegion& region, size_t level, size_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, size_t level, const void* bytes, size_t bytesPerRow);
    void getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, size_t level,
                  size_t slice) const;
    void getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t level) const;

    // ---- Stand-in access ----
    size_t FakeSlices() const; // faces, array layers, or 1
    size_t FakeLevelWidth(size_t level) const;
    size_t FakeLevelHeight(size_t level) const;
    size_t FakeLevelDepth(size_t level) const;
    // The bytes of one level, slice and sample (depth planes one after another); null when out of range.
    uint8_t* FakeImage(size_t level, size_t slice, size_t sample = 0);
    const uint8_t* FakeImage(size_t level, size_t slice, size_t sample = 0) const;
    size_t FakeImageBytes(size_t level) const;

private:
    size_t ImageIndex(size_t level, size_t slice, size_t sample) const;
    bool RegionInside(const MTLRegion& region, size_t level, size_t slice, const char* call) const;

    MTLTextureType m_Type;
    MTLPixelFormat m_Format;
    size_t m_Width, m_Height, m_Depth, m_Levels, m_Samples, m_ArrayLength;
    std::vector<std::vector<uint8_t>> m_Images; // level-major, then slice, then sample
};

class MTLSamplerState : public NSObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& d);
    const char* className() const override { return "MTLSamplerState"; }
    // The descriptor values it was made with.
    const MTLSamplerDescriptor& FakeDescriptor() const { return m_Descriptor; }

private:
    MTLSamplerDescriptor m_Descriptor;
};

// ---- Programs and states --------------------------------------------------------------------------------

class MTLLibrary;

class MTLFunction : public NSObject
{
public:
    MTLFunction(std::string name, MTLFunctionType type, std::string source)
        : m_Name(std::move(name)), m_Type(type), m_Source(std::move(source))
    {
    }
    const char* className() const override { return "MTLFunction"; }
    const std::string& name() const { return m_Name; }
    MTLFunctionType functionType() const { return m_Type; }
    // The whole library source the function was compiled from.
    const std::string& FakeSource() const { return m_Source; }

private:
    std::string m_Name;
    MTLFunctionType m_Type;
    std::string m_Source;
};

class MTLLibrary : public NSObject
{
public:
    MTLLibrary(std::string source, std::vector<std::pair<std::string, MTLFunctionType>> entries)
        : m_Source(std::move(source)), m_Entries(std::move(entries))
    {
    }
    const char* className() const override { return "MTLLibrary"; }
    // The entry function of that name, null when the library has none.
    MTLFunction* newFunctionWithName(const std::string& name) const;
    std::vector<std::string> functionNames() const;

private:
    std::string m_Source;
    std::vector<std::pair<std::string, MTLFunctionType>> m_Entries;
};

class MTLRenderPipelineState : public NSObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& d);
    const char* className() const override { return "MTLRenderPipelineState"; }
    const MTLRenderPipelineDescriptor& FakeDescriptor() const { return m_Descriptor; }

private:
    MTLRenderPipelineDescriptor m_Descriptor;
};

class MTLDepthStencilState : public NSObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& d);
    const char* className() const override { return "MTLDepthStencilState"; }
    const MTLDepthStencilDescriptor& FakeDescriptor() const { return m_Descriptor; }

private:
    MTLDepthStencilDescriptor m_Descriptor;
};

// ---- Commands -------------------------------------------------------------------------------------------

// One argument of a recorded call: an integer, a number, an object (retained by the record) or a text.
struct MTLRecordedArg
{
    enum Kind { kInt, kFloat, kObject, kText } kind = kInt;
    int64_t i = 0;
    double f = 0.0;
    NSRef<NSObject> object;
    std::string text;
};

struct MTLRecordedCall
{
    std::string name; // the selector, "setVertexBuffer:offset:atIndex:"
    std::vector<MTLRecordedArg> args;
    int64_t Int(size_t index) const { return index < args.size() ? args[index].i : 0; }
    double Float(size_t index) const { return index < args.size() ? args[index].f : 0.0; }
    NSObject* Object(size_t index) const { return index < args.size() ? args[index].object.get() : nullptr; }
};

class MTLCommandBuffer;

class MTLCommandEncoder : public NSObject
{
public:
    // Ends the encoder; a render encoder performs its store actions here.
    virtual void endEncoding();
    void pushDebugGroup(const std::string& text);
    void popDebugGroup();
    void insertDebugSignpost(const std::string& text);

    const std::vector<MTLRecordedCall>& FakeCalls() const { return m_Calls; }
    // Calls with that selector, in order.
    std::vector<const MTLRecordedCall*> FakeCallsNamed(const std::string& name) const;
    bool FakeEnded() const { return m_Ended; }

protected:
    explicit MTLCommandEncoder(MTLCommandBuffer* commandBuffer) : m_CommandBuffer(commandBuffer) {}
    MTLRecordedCall& Record(const char* name);
    // False, with a message, after endEncoding.
    bool CheckOpen(const char* call) const;

    MTLCommandBuffer* m_CommandBuffer; // not retained: the command buffer keeps its encoders
    std::vector<MTLRecordedCall> m_Calls;
    bool m_Ended = false;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& pass);
    ~MTLRenderCommandEncoder() override;
    const char* className() const override { return "MTLRenderCommandEncoder"; }

    void setRenderPipelineState(MTLRenderPipelineState* state);
    void setDepthStencilState(MTLDepthStencilState* state);
    void setVertexBuffer(MTLBuffer* buffer, size_t offset, size_t index);
    void setVertexBufferOffset(size_t offset, size_t index);
    void setVertexBytes(const void* bytes, size_t length, size_t index);
    void setFragmentBuffer(MTLBuffer* buffer, size_t offset, size_t index);
    void setFragmentBufferOffset(size_t offset, size_t index);
    void setFragmentBytes(const void* bytes, size_t length, size_t index);
    void setVertexTexture(MTLTexture* texture, size_t index);
    void setVertexSamplerState(MTLSamplerState* sampler, size_t index);
    void setFragmentTexture(MTLTexture* texture, size_t index);
    void setFragmentSamplerState(MTLSamplerState* sampler, size_t index);
    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    void setStencilReferenceValue(uint32_t value);
    void setBlendColor(float red, float green, float blue, float alpha);
    void drawPrimitives(MTLPrimitiveType type, size_t vertexStart, size_t vertexCount, size_t instanceCount = 1);
    void drawIndexedPrimitives(MTLPrimitiveType type, size_t indexCount, MTLIndexType indexType, MTLBuffer* indexBuffer,
                               size_t indexBufferOffset, size_t instanceCount = 1);
    void endEncoding() override;

    const MTLRenderPassDescriptor& FakePass() const { return m_Pass; }

private:
    MTLRenderPassDescriptor m_Pass; // a copy of the pass it was made with
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    explicit MTLBlitCommandEncoder(MTLCommandBuffer* commandBuffer) : MTLCommandEncoder(commandBuffer) {}
    const char* className() const override { return "MTLBlitCommandEncoder"; }

    void copyFromTexture(MTLTexture* source, size_t sourceSlice, size_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLTexture* destination, size_t destinationSlice,
                         size_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromTextureToBuffer(MTLTexture* source, size_t sourceSlice, size_t sourceLevel, MTLOrigin sourceOrigin,
                                 MTLSize sourceSize, MTLBuffer* destination, size_t destinationOffset,
                                 size_t destinationBytesPerRow, size_t destinationBytesPerImage);
    void copyFromBuffer(MTLBuffer* source, size_t sourceOffset, MTLBuffer* destination, size_t destinationOffset,
                        size_t size);
    // Every level below the first from the one above, averaging 2 x 2 texels (edges clamped).
    void generateMipmapsForTexture(MTLTexture* texture);
    void synchronizeResource(NSObject* resource);
};

typedef std::function<void(MTLCommandBuffer*)> MTLCommandBufferHandler;

class MTLCommandQueue;
class CAMetalDrawable;

class MTLCommandBuffer : public NSObject
{
public:
    MTLCommandBuffer(MTLDevice* device, MTLCommandQueue* queue);
    ~MTLCommandBuffer() override;
    const char* className() const override { return "MTLCommandBuffer"; }

    MTLDevice* device() const { return m_Device; }
    MTLCommandQueue* commandQueue() const { return m_Queue; }
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* pass);
    MTLBlitCommandEncoder* blitCommandEncoder();
    // Runs on the timeline's thread when the buffer completes (the calling thread in this layer).
    void addCompletedHandler(MTLCommandBufferHandler handler);
    void addScheduledHandler(MTLCommandBufferHandler handler);
    // Hands the buffer to the timeline; a second commit is refused with a message.
    void commit();
    // Completes this buffer, and every buffer committed before it, at once.
    void waitUntilCompleted();
    void waitUntilScheduled() {}
    // Shows the drawable's texture when the buffer completes; recorded only.
    void presentDrawable(CAMetalDrawable* drawable);
    MTLCommandBufferStatus status() const { return m_Status; }

    // Every encoder made from this buffer, in order.
    const std::vector<NSRef<MTLCommandEncoder>>& FakeEncoders() const { return m_Encoders; }
    const std::vector<NSRef<CAMetalDrawable>>& FakePresentedDrawables() const { return m_Presented; }

private:
    friend class MTLTimeline;
    void Complete();
    bool HasOpenEncoder(const char* call) const;

    MTLDevice* m_Device;
    MTLCommandQueue* m_Queue; // retained
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
    std::vector<MTLCommandBufferHandler> m_Completed;
    std::vector<MTLCommandBufferHandler> m_Scheduled;
    std::vector<NSRef<MTLCommandEncoder>> m_Encoders;
    std::vector<NSRef<CAMetalDrawable>> m_Presented;
};

class MTLCommandQueue : public NSObject
{
public:
    explicit MTLCommandQueue(MTLDevice* device) : m_Device(device) {}
    const char* className() const override { return "MTLCommandQueue"; }
    MTLDevice* device() const { return m_Device; }
    MTLCommandBuffer* commandBuffer();

private:
    MTLDevice* m_Device;
};

// A drawable of the display layer: the texture a frame renders into before it is presented.
class CAMetalDrawable : public NSObject
{
public:
    explicit CAMetalDrawable(MTLTexture* texture) : m_Texture(texture) { m_Texture->retain(); }
    ~CAMetalDrawable() override { m_Texture->release(); }
    const char* className() const override { return "CAMetalDrawable"; }
    MTLTexture* texture() const { return m_Texture; }

private:
    MTLTexture* m_Texture;
};

// ---- The device and the timeline ------------------------------------------------------------------------

// Decides when committed command buffers complete. Buffers complete in commit order; their completed
// handlers run inside Advance (or waitUntilCompleted) on the calling thread.
class MTLTimeline
{
public:
    // Completes the oldest `count` committed buffers; returns how many completed.
    int Advance(int count = 1);
    int CompleteAll();
    size_t PendingCount() const { return m_Pending.size(); }

private:
    friend class MTLCommandBuffer;
    void Committed(MTLCommandBuffer* buffer);
    // Completes buffers up to and including this one.
    void CompleteThrough(MTLCommandBuffer* buffer);
    std::deque<MTLCommandBuffer*> m_Pending; // retained
};

class MTLDevice : public NSObject
{
public:
    MTLDevice();
    const char* className() const override { return "MTLDevice"; }
    const std::string& name() const { return m_Name; }

    MTLCommandQueue* newCommandQueue();
    // Null (with a message) for a length of 0 or above the largest allocation.
    MTLBuffer* newBufferWithLength(size_t length, MTLResourceOptions options);
    MTLBuffer* newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options);
    // Null for an invalid pixel format, zero sides, a bad level count or a size above the limits.
    MTLTexture* newTextureWithDescriptor(const MTLTextureDescriptor* descriptor);
    MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor);
    // Compiles a source: null and an error for one failing the checks; a library and an error object
    // holding the warnings for one with "#warning" lines. The error, when set, is the caller's to release.
    MTLLibrary* newLibraryWithSource(const std::string& source, NSObject* options, NSError** error);
    // Null and an error without a vertex function or with functions of the wrong kind.
    MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* descriptor,
                                                                 NSError** error);
    MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor);

    // ---- Stand-in hooks ----
    MTLTimeline& FakeTimeline() { return m_Timeline; }
    int FakeCompileCount() const { return m_CompileCount; }
    int FakeBufferCount() const { return m_BufferCount; }
    int FakeTextureCount() const { return m_TextureCount; }
    int FakeSamplerCount() const { return m_SamplerCount; }
    // The largest buffer or texture the device makes (bytes).
    static const size_t kMaxAllocation = size_t(256) << 20;

protected:
    ~MTLDevice() override;

private:
    std::string m_Name = "Velto Metal stand-in";
    MTLTimeline m_Timeline;
    int m_CompileCount = 0;
    int m_BufferCount = 0;
    int m_TextureCount = 0;
    int m_SamplerCount = 0;
};

// The system's device: always null here; tests make devices with FakeCreateDevice.
MTLDevice* MTLCreateSystemDefaultDevice();
MTLDevice* FakeCreateDevice();
// A drawable of width x height in the format (BGRA8Unorm for a display); null when the texture cannot be
// made.
CAMetalDrawable* FakeCreateDrawable(MTLDevice* device, size_t width, size_t height,
                                    MTLPixelFormat format = MTLPixelFormatBGRA8Unorm);
