// MetalContext: the Metal back end's shared globals (device, queue, the frame's command buffer, the open
// render encoder), the descriptor class table looked up from the framework bundle, and the shell's
// accessor for the frame's command buffer.
#pragma once

#include "Platform/Metal/Metal.h"

class ConstantBuffersMetal;

namespace metal
{
// Each holds one reference; null when absent.
extern MTLDevice* g_Device;
extern MTLCommandQueue* g_CommandQueue;
extern MTLCommandBuffer* g_CurrentCommandBuffer;
extern MTLRenderCommandEncoder* g_CurrentEncoder;
// The device's constant ring, which programs write their values into (not owned; null without a device).
extern ConstantBuffersMetal* g_ConstantBuffers;

// Replaces a global's reference (retaining the new object first).
template <class T>
void SetRetained(T*& global, T* value)
{
    if (value != nullptr)
        value->retain();
    if (global != nullptr)
        global->release();
    global = value;
}

// Releases the four object globals and forgets the constant ring.
void ClearContext();
} // namespace metal

// The descriptor classes every Metal descriptor of the back end is made from; null until
// InitMetalSupport found them.
extern MTLClass* MTLDepthStencilDescriptorClass;
extern MTLClass* MTLStencilDescriptorClass;
extern MTLClass* MTLRenderPipelineDescriptorClass;
extern MTLClass* MTLRenderPipelineColorAttachmentDescriptorClass;
extern MTLClass* MTLRenderPassDescriptorClass;
extern MTLClass* MTLRenderPassAttachmentDescriptorClass;
extern MTLClass* MTLRenderPassColorAttachmentDescriptorClass;
extern MTLClass* MTLRenderPassDepthAttachmentDescriptorClass;
extern MTLClass* MTLRenderPassStencilAttachmentDescriptorClass;
extern MTLClass* MTLSamplerDescriptorClass;
extern MTLClass* MTLVertexDescriptorClass;
extern MTLClass* MTLVertexAttributeDescriptorClass;
extern MTLClass* MTLVertexBufferLayoutDescriptorClass;
extern MTLClass* MTLTextureDescriptorClass;

// The loaded Metal framework bundle the shell hands over; null when Metal is not there.
NSBundle* VeltoGetMetalBundle();

// Fills the class table from the framework bundle. Without the bundle, or when a class is missing, the
// table is left empty and false comes back: Metal stays off and start-up goes on.
bool InitMetalSupport();
// Whether the class table is filled.
bool IsMetalSupportInitialized();
// Empties the class table and lets go of the bundle.
void CleanupMetalSupport();

// The frame's command buffer with one reference for the caller, null between frames.
extern "C" MTLCommandBuffer* VeltoGetCommandBufferMetal();
