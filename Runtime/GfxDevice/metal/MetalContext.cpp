// MetalContext: the context globals and the descriptor class table.
#include "Runtime/GfxDevice/metal/MetalContext.h"

#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/LogAssert.h"

namespace metal
{
// The four object globals below own one reference apiece, so code that replaces one must release
// the old object, as SetRetained does.
MTLDevice* g_Device = nullptr;
MTLCommandQueue* g_CommandQueue = nullptr;
MTLCommandBuffer* g_CurrentCommandBuffer = nullptr;
MTLRenderCommandEncoder* g_CurrentEncoder = nullptr;
// Borrowed pointer: it takes no part in retain and release, so whoever owns the ring must keep it
// alive while programs write through it.
ConstantBuffersMetal* g_ConstantBuffers = nullptr;

// Can be called repeatedly, because SetRetained skips the release for a global that is already
// null.
void ClearContext()
{
    // The template argument is spelled out because T cannot be deduced from a bare nullptr.
    SetRetained<MTLRenderCommandEncoder>(g_CurrentEncoder, nullptr);
    SetRetained<MTLCommandBuffer>(g_CurrentCommandBuffer, nullptr);
    SetRetained<MTLCommandQueue>(g_CommandQueue, nullptr);
    SetRetained<MTLDevice>(g_Device, nullptr);
    // Only forgotten, not released, since no reference was taken for it.
    g_ConstantBuffers = nullptr;
}
} // namespace metal

// These stay null until InitMetalSupport succeeds. The surface code hands them to NewFromClass and
// falls back to a plain new when that yields nothing.
MTLClass* MTLDepthStencilDescriptorClass = nullptr;
MTLClass* MTLStencilDescriptorClass = nullptr;
MTLClass* MTLRenderPipelineDescriptorClass = nullptr;
MTLClass* MTLRenderPipelineColorAttachmentDescriptorClass = nullptr;
MTLClass* MTLRenderPassDescriptorClass = nullptr;
MTLClass* MTLRenderPassAttachmentDescriptorClass = nullptr;
MTLClass* MTLRenderPassColorAttachmentDescriptorClass = nullptr;
MTLClass* MTLRenderPassDepthAttachmentDescriptorClass = nullptr;
MTLClass* MTLRenderPassStencilAttachmentDescriptorClass = nullptr;
MTLClass* MTLSamplerDescriptorClass = nullptr;
MTLClass* MTLVertexDescriptorClass = nullptr;
MTLClass* MTLVertexAttributeDescriptorClass = nullptr;
MTLClass* MTLVertexBufferLayoutDescriptorClass = nullptr;
MTLClass* MTLTextureDescriptorClass = nullptr;

namespace
{
// Ties a class global to its lookup name, so filling and emptying the table are the same loop over
// kClassTable.
struct ClassSlot
{
    // Address of the global itself, which lets the loops write to it through a const row.
    MTLClass** slot;
    const char* name;
};

// A new descriptor class needs both a global above and a row here; without the row the global
// stays null although InitMetalSupport reports success.
const ClassSlot kClassTable[] = {
    {&MTLDepthStencilDescriptorClass, "MTLDepthStencilDescriptor"},
    {&MTLStencilDescriptorClass, "MTLStencilDescriptor"},
    {&MTLRenderPipelineDescriptorClass, "MTLRenderPipelineDescriptor"},
    {&MTLRenderPipelineColorAttachmentDescriptorClass, "MTLRenderPipelineColorAttachmentDescriptor"},
    {&MTLRenderPassDescriptorClass, "MTLRenderPassDescriptor"},
    {&MTLRenderPassAttachmentDescriptorClass, "MTLRenderPassAttachmentDescriptor"},
    {&MTLRenderPassColorAttachmentDescriptorClass, "MTLRenderPassColorAttachmentDescriptor"},
    {&MTLRenderPassDepthAttachmentDescriptorClass, "MTLRenderPassDepthAttachmentDescriptor"},
    {&MTLRenderPassStencilAttachmentDescriptorClass, "MTLRenderPassStencilAttachmentDescriptor"},
    {&MTLSamplerDescriptorClass, "MTLSamplerDescriptor"},
    {&MTLVertexDescriptorClass, "MTLVertexDescriptor"},
    {&MTLVertexAttributeDescriptorClass, "MTLVertexAttributeDescriptor"},
    {&MTLVertexBufferLayoutDescriptorClass, "MTLVertexBufferLayoutDescriptor"},
    {&MTLTextureDescriptorClass, "MTLTextureDescriptor"},
};

// The class objects belong to the bundle, which is kept while the table is filled.
NSBundle* s_Bundle = nullptr;
} // namespace

// Asks the host on each call and takes no reference; InitMetalSupport retains the result once it
// decides to keep it.
NSBundle* VeltoGetMetalBundle()
{
    return GetVeltoHost().GetMetalBundle();
}

// Empties the globals before letting go of the bundle, because the class objects belong to it.
void CleanupMetalSupport()
{
    for (const ClassSlot& entry : kClassTable)
        *entry.slot = nullptr;
    metal::SetRetained<NSBundle>(s_Bundle, nullptr);
}

// All or nothing: either each row is found and the bundle is kept, or the table ends up empty.
bool InitMetalSupport()
{
    // A repeated call starts from an empty table and drops the earlier bundle reference.
    CleanupMetalSupport();
    NSBundle* bundle = VeltoGetMetalBundle();
    if (bundle == nullptr)
    {
        printf_console("Metal: the Metal framework is not available\n");
        return false;
    }
    for (const ClassSlot& entry : kClassTable)
    {
        *entry.slot = bundle->classNamed(entry.name);
        if (*entry.slot == nullptr)
        {
            printf_console("Metal: the Metal framework has no class %s\n", entry.name);
            // Rows filled before the missing one are cleared too; if the third lookup fails, the
            // first two globals go back to null.
            CleanupMetalSupport();
            return false;
        }
    }
    // Retained last, so a non-null s_Bundle implies a completely filled table.
    metal::SetRetained(s_Bundle, bundle);
    return true;
}

bool IsMetalSupportInitialized()
{
    // The bundle pointer doubles as the initialized flag.
    return s_Bundle != nullptr;
}

extern "C" MTLCommandBuffer* VeltoGetCommandBufferMetal()
{
    // The extra reference is the caller's to release, and the buffer survives even if the back end
    // drops its own meanwhile.
    MTLCommandBuffer* buffer = metal::g_CurrentCommandBuffer;
    if (buffer != nullptr)
        buffer->retain();
    return buffer;
}
