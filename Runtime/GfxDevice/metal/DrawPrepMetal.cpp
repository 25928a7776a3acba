// DrawPrepMetal: the Metal device's work just before a draw: fixed-function programs when no pair is bound,
// pipeline and depth-stencil states cached under byte-compared keys, raster state, fog constants and vertex
// streams.
//
// Sections: tables; programs; pipelines and depth-stencil states; the draw sequence; per-draw values and
// property blocks; fog.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/FixedFunctionState.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/metal/BuffersMetal.h"
#include "Runtime/GfxDevice/metal/FixedFunctionMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Tables ------------------------------------------------------------------------------------------------

namespace
{
const MTLBlendFactor kBlendModeMetal[] = {
    MTLBlendFactorZero,        MTLBlendFactorOne,
    MTLBlendFactorDestinationColor, MTLBlendFactorSourceColor,
    MTLBlendFactorOneMinusDestinationColor, MTLBlendFactorSourceAlpha,
    MTLBlendFactorOneMinusSourceColor, MTLBlendFactorDestinationAlpha,
    MTLBlendFactorOneMinusDestinationAlpha, MTLBlendFactorSourceAlphaSaturated,
    MTLBlendFactorOneMinusSourceAlpha};
const MTLBlendOperation kBlendFuncMetal[] = {MTLBlendOperationAdd, MTLBlendOperationSubtract,
                                             MTLBlendOperationReverseSubtract, MTLBlendOperationMin,
                                             MTLBlendOperationMax};
const MTLCompareFunction kCompareFunctionsMetal[] = {
    MTLCompareFunctionAlways,  MTLCompareFunctionNever,   MTLCompareFunctionLess,
    MTLCompareFunctionEqual,   MTLCompareFunctionLessEqual, MTLCompareFunctionGreater,
    MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways};
const MTLStencilOperation kStencilOpMetal[] = {
    MTLStencilOperationKeep,          MTLStencilOperationZero,         MTLStencilOperationReplace,
    MTLStencilOperationIncrementClamp, MTLStencilOperationDecrementClamp, MTLStencilOperationInvert,
    MTLStencilOperationIncrementWrap, MTLStencilOperationDecrementWrap, MTLStencilOperationKeep};
const MTLCullMode kCullModesMetal[] = {MTLCullModeNone, MTLCullModeFront, MTLCullModeBack};

// Out-of-range values take the table's first entry (add operations beyond the five map to add as well).
template <class T, size_t N>
T Pick(const T (&table)[N], int index)
{
    return index >= 0 && size_t(index) < N ? table[index] : table[0];
}

template <class T>
T* NewMetalDescriptor(MTLClass* cls)
{
    if (T* made = NewFromClass<T>(cls))
        return made;
    return new T();
}

uint64_t FormatOf(const MTLTexture* texture)
{
    return texture != nullptr ? uint64_t(texture->pixelFormat()) : 0;
}

bool IsOpaqueBlend(const GfxBlendState& b)
{
    return b.srcBlend == kBlendOne && b.dstBlend == kBlendZero && b.srcBlendAlpha == kBlendOne &&
           b.dstBlendAlpha == kBlendZero && b.blendOp == kBlendOpAdd && b.blendOpAlpha == kBlendOpAdd &&
           b.renderTargetWriteMask == 15;
}
} // namespace

// ---- Programs ------------------------------------------------------------------------------------------------

void GfxDeviceMetal::FillFFPState(FfpState& key) const
{
    std::memset(&key, 0, sizeof(key));
    key.texUnitCount = uint8_t(m_FF.textureUnitCount);
    for (int i = 0; i < m_FF.textureUnitCount; ++i)
    {
        const TextureUnitFFStateMetal& u = m_FF.units[i];
        key.colorCombiners[i] = u.m_ColorCombiner;
        key.alphaCombiners[i] = u.m_AlphaCombiner;
        key.texGenModes[i] = u.m_TexGen;
        if (u.m_Dimension == kTexDimCUBE)
            key.cubeUnits |= uint8_t(1u << i);
        if (!u.m_IdentityMatrix)
            key.texCoordFlags |= 1u << (2 * i);
        if (u.m_Projected)
            key.texCoordFlags |= 1u << (2 * i + 1);
    }
    if (m_FF.lightingEnabled)
    {
        key.flags |= kFfpLighting;
        if (m_FF.separateSpecular)
            key.flags |= kFfpSpecular;
        key.lightCount = uint8_t(m_FF.lightCount);
        if (m_FF.colorMaterial == kColorMatAmbientAndDiffuse)
            key.flags |= kFfpColorMaterialAmbientDiffuse;
        else if (m_FF.colorMaterial == kColorMatEmission)
            key.flags |= kFfpColorMaterialEmission;
    }
    if (!m_VertexColor)
        key.flags |= kFfpNoVertexColor;
    const GfxBlendState* blend = m_CurrentBlendState != nullptr ? &m_CurrentBlendState->sourceState : nullptr;
    key.alphaTest = int8_t(blend != nullptr ? blend->alphaTest : 0);
}

void GfxDeviceMetal::SubstituteFixedFunctionPrograms()
{
    FfpState key;
    FillFFPState(key);
    for (int i = 0; i < m_FF.textureUnitCount; ++i)
    {
        const float* c = m_FF.units[i].m_EnvColor;
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, Vector4f(c[0], c[1], c[2], c[3]));
    }
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    m_FFPrograms->ApplyPrograms(key, m_ConstantBuffers, m_BuiltinParamValues, vertex, fragment);
    m_ActivePrograms[kShaderVertex] = vertex;
    m_ActivePrograms[kShaderFragment] = fragment;
    m_ActiveParams[kShaderVertex] = &m_FFPrograms->GetVertexParams();
    m_ActiveParams[kShaderFragment] = &m_FFPrograms->GetFragmentParams();
}

void GfxDeviceMetal::SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[kShaderTypeCount],
                                          const GpuProgramParameters* params[kShaderTypeCount],
                                          const uint8_t* paramsBuffer[kShaderTypeCount])
{
    m_ChannelAssigns = channels != nullptr ? *channels : ChannelAssigns();
    metal::PrepareRenderTargetIfNeeded();
    m_ConstantBuffers.BeginAllocConstants();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        m_UserPrograms[stage] = m_ActivePrograms[stage] = programs[stage];
        m_ActiveParams[stage] = params[stage];
        if (programs[stage] != nullptr && params[stage] != nullptr && !params[stage]->GetConstantBuffers().empty())
            m_ConstantBuffers.AllocConstantSpace(ShaderType(stage), params[stage]->GetConstantBuffers()[0].size);
    }
    m_ConstantBuffers.EndAllocConstants();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
        if (programs[stage] != nullptr && params[stage] != nullptr)
            programs[stage]->ApplyGpuProgram(*params[stage], paramsBuffer != nullptr ? paramsBuffer[stage] : nullptr);
}

// ---- Pipelines and depth-stencil states ------------------------------------------------------------------------

MTLRenderPipelineState* GfxDeviceMetal::GetPipeline(const PipeKey& key, const MetalVertexDecl& decl)
{
    auto found = m_PipelineCache.find(key);
    if (found != m_PipelineCache.end())
        return found->second;
    NSRef<MTLRenderPipelineDescriptor> d = NSRef<MTLRenderPipelineDescriptor>::Adopt(
        NewMetalDescriptor<MTLRenderPipelineDescriptor>(MTLRenderPipelineDescriptorClass));
    d->depthAttachmentPixelFormat = MTLPixelFormat(key.depthFormat);
    d->stencilAttachmentPixelFormat = MTLPixelFormat(key.stencilFormat);
    d->sampleCount = size_t(std::max(key.sampleCount, 1));
    const GfxBlendState* blend =
        key.blendState != nullptr ? &static_cast<const DeviceBlendState*>(key.blendState)->sourceState : nullptr;
    for (int i = 0; i < std::min(metal::g_VeltoFBO.m_ColorCount, 4); ++i)
    {
        MTLRenderPipelineColorAttachmentDescriptor* a = d->colorAttachments(size_t(i));
        a->pixelFormat = MTLPixelFormat(key.colorFormats[i]);
        if (blend == nullptr || key.colorFormats[i] == 0)
            continue;
        // A narrower write mask alone turns blending on: the mask is only applied with blending.
        a->blendingEnabled = !IsOpaqueBlend(*blend);
        if (!a->blendingEnabled)
            continue;
        a->rgbBlendOperation = Pick(kBlendFuncMetal, blend->blendOp);
        a->alphaBlendOperation = Pick(kBlendFuncMetal, blend->blendOpAlpha);
        a->sourceRGBBlendFactor = Pick(kBlendModeMetal, blend->srcBlend);
        a->sourceAlphaBlendFactor = Pick(kBlendModeMetal, blend->srcBlendAlpha);
        a->destinationRGBBlendFactor = Pick(kBlendModeMetal, blend->dstBlend);
        a->destinationAlphaBlendFactor = Pick(kBlendModeMetal, blend->dstBlendAlpha);
        a->writeMask = uint32_t(blend->renderTargetWriteMask);
    }
    GpuProgramMetal* vp = const_cast<GpuProgramMetal*>(static_cast<const GpuProgramMetal*>(key.vertexProgram));
    GpuProgramMetal* fp = const_cast<GpuProgramMetal*>(static_cast<const GpuProgramMetal*>(key.fragmentProgram));
    d->setVertexFunction(vp != nullptr ? vp->GetShader(key.fogMode) : nullptr);
    d->setFragmentFunction(fp != nullptr ? fp->GetShader(key.fogMode) : nullptr);
    d->setVertexDescriptor(decl.descriptor);
    NSError* error = nullptr;
    MTLRenderPipelineState* state = metal::g_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
    if (error != nullptr)
    {
        printf_console("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription().c_str(),
                       error->localizedFailureReason().c_str());
        error->release();
    }
    m_PipelineCache.emplace(key, state);
    return state;
}

MTLDepthStencilState* GfxDeviceMetal::GetDepthStencil(const DepthStencilKey& key)
{
    auto found = m_DepthStencilCache.find(key);
    if (found != m_DepthStencilCache.end())
        return found->second;
    NSRef<MTLStencilDescriptor> front, back;
    if (key.stencilState != nullptr)
    {
        const GfxStencilState& s = static_cast<const DeviceStencilState*>(key.stencilState)->sourceState;
        auto make = [&](int func, int fail, int zfail, int pass) {
            NSRef<MTLStencilDescriptor> d =
                NSRef<MTLStencilDescriptor>::Adopt(NewMetalDescriptor<MTLStencilDescriptor>(MTLStencilDescriptorClass));
            d->stencilCompareFunction = Pick(kCompareFunctionsMetal, func);
            d->stencilFailureOperation = Pick(kStencilOpMetal, fail);
            d->depthFailureOperation = Pick(kStencilOpMetal, zfail);
            d->depthStencilPassOperation = Pick(kStencilOpMetal, pass);
            d->readMask = s.readMask;
            d->writeMask = s.writeMask;
            return d;
        };
        if (s.stencilFuncFront != kFuncDisabled)
            front = make(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront);
        if (s.stencilFuncBack != kFuncDisabled)
            back = make(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack);
    }
    NSRef<MTLDepthStencilDescriptor> d = NSRef<MTLDepthStencilDescriptor>::Adopt(
        NewMetalDescriptor<MTLDepthStencilDescriptor>(MTLDepthStencilDescriptorClass));
    const GfxDepthState& depth = static_cast<const DeviceDepthState*>(key.depthState)->sourceState;
    d->depthCompareFunction = Pick(kCompareFunctionsMetal, depth.depthFunc);
    d->depthWriteEnabled = depth.depthWrite;
    if (!m_IOS81OrNewer && key.flipped)
        std::swap(front, back);
    d->setFrontFaceStencil(front.get());
    d->setBackFaceStencil(back.get());
    d->setLabel(Format("DepthState_#%i", int(m_DepthStencilCache.size())));
    MTLDepthStencilState* state = metal::g_Device->newDepthStencilStateWithDescriptor(d.get());
    m_DepthStencilCache.emplace(key, state);
    return state;
}

// ---- The draw sequence -------------------------------------------------------------------------------------------

void GfxDeviceMetal::SetupVertexStream(MTLBuffer* buffer, size_t offset, int stream)
{
    if (stream < 0 || stream >= 4 || metal::g_CurrentEncoder == nullptr)
        return;
    if (m_StreamBuffers[stream] == buffer && m_StreamOffsets[stream] == int64_t(offset))
        return;
    m_StreamBuffers[stream] = buffer;
    m_StreamOffsets[stream] = int64_t(offset);
    metal::g_CurrentEncoder->setVertexBuffer(buffer, offset, size_t(stream) + 1);
}

void GfxDeviceMetal::SetupDummyVertexStream()
{
    if (metal::g_CurrentEncoder != nullptr)
        metal::g_CurrentEncoder->setVertexBuffer(m_DummyVertexBuffer, 0, VertexDeclarationsMetal::kDummyBufferIndex);
}

void GfxDeviceMetal::ApplyRasterState()
{
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    const GfxRasterState& r = m_CurrentRasterState->sourceState;
    encoder->setCullMode(Pick(kCullModesMetal, r.cullMode));
    const bool counterClockwise =
        r.cullMode != kCullOff && (m_NormalizationBackface == m_UserBackface) == m_InvertProjectionMatrix;
    encoder->setFrontFacingWinding(counterClockwise ? MTLWindingCounterClockwise : MTLWindingClockwise);
    encoder->setDepthBias(float(r.depthBias), r.slopeScaledDepthBias, 0.0f);
    encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
}

bool GfxDeviceMetal::SetupMetalPipeline(const MetalVertexDecl* decl, const ChannelAssigns& channels)
{
    if (decl == nullptr || !metal::PrepareRenderTargetIfNeeded())
        return false;
    m_VertexColor = channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor;
    const int fogMode = m_UserPrograms[kShaderVertex] != nullptr && m_FogParams.mode != -1 ? m_FogParams.mode : 0;
    if (m_ActivePrograms[kShaderVertex] == nullptr || m_ActivePrograms[kShaderFragment] == nullptr)
        SubstituteFixedFunctionPrograms();
    // After InvalidateState nothing may have been set yet: the defaults stand in.
    if (m_CurrentBlendState == nullptr)
        m_CurrentBlendState = CreateBlendState(GfxBlendState());
    if (m_CurrentDepthState == nullptr)
    {
        m_CurrentDepthState = CreateDepthState(GfxDepthState());
        m_DepthStencilDirty = true;
    }

    PipeKey key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_ActivePrograms[kShaderVertex];
    key.fragmentProgram = m_ActivePrograms[kShaderFragment];
    key.vertexDecl = decl;
    key.blendState = m_CurrentBlendState;
    const FramebufferAttachmentsMetal& fbo = metal::g_VeltoFBO;
    for (int i = 0; i < std::min(fbo.m_ColorCount, 4); ++i)
        if (fbo.m_Color[i] != nullptr && !metal::IsDummySurface(fbo.m_Color[i]))
            key.colorFormats[i] = FormatOf(fbo.m_Color[i]->m_Texture);
    const RenderSurfaceMetal* depth = fbo.m_Depth;
    if (depth != nullptr && !metal::IsDummySurface(depth))
    {
        key.depthFormat = FormatOf(depth->m_Texture);
        key.stencilFormat = FormatOf(depth->m_SecondaryTexture);
        key.hasStencil = depth->m_SecondaryTexture != nullptr ? 1 : 0;
    }
    key.fogMode = fogMode;
    key.sampleCount = fbo.m_Color[0] != nullptr ? fbo.m_Color[0]->samples : 1;
    key.depthWrite = m_CurrentDepthState->sourceState.depthWrite ? 1 : 0;
    MTLRenderPipelineState* pipeline = GetPipeline(key, *decl);
    // A pipeline the device refused was reported when it was made; its draws are skipped.
    if (pipeline == nullptr)
        return false;

    BeforeDrawCall(false);
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    if (encoder == nullptr)
        return false;
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        encoder->setRenderPipelineState(pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depthState = m_CurrentDepthState;
        dsKey.stencilState = m_CurrentStencilState;
        dsKey.flipped = m_InvertProjectionMatrix ? 1 : 0;
        encoder->setDepthStencilState(GetDepthStencil(dsKey));
        encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }
    if (m_RasterDirty && m_CurrentRasterState != nullptr)
    {
        m_RasterDirty = false;
        ApplyRasterState();
    }
    if (fogMode > 0)
        WriteFogRecord();
    return true;
}

// ---- Per-draw values and property blocks ---------------------------------------------------------------------

namespace
{
Matrix4x4f ScaledForNormalization(const Matrix4x4f& m, int normalizationMode, float inverseScale)
{
    Matrix4x4f out = m;
    if (normalizationMode == kNormalizationScale)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                out.Get(row, column) *= inverseScale;
    return out;
}
} // namespace

void SetValuesFunctorMetal::SetVectorVal(ShaderType stage, ShaderParamType type, int offset, const float* values,
                                         int count)
{
    uint8_t* out = m_Constants.GetStageConstants(stage);
    if (out == nullptr || offset < 0 || count <= 0)
        return;
    out += offset;
    count = std::min(count, 16);
    switch (type)
    {
    case kShaderParamFloat: std::memcpy(out, values, size_t(count) * 4); break;
    case kShaderParamHalf:
    {
        Half halves[16];
        g_FloatToHalf.Convert(count, values, halves);
        std::memcpy(out, halves, size_t(count) * 2);
        break;
    }
    case kShaderParamShort:
        for (int i = 0; i < count; ++i)
        {
            const int16_t v = int16_t(int32_t(values[i]));
            std::memcpy(out + 2 * i, &v, 2);
        }
        break;
    default: // int and bool
        for (int i = 0; i < count; ++i)
        {
            const int32_t v = int32_t(values[i]);
            std::memcpy(out + 4 * i, &v, 4);
        }
        break;
    }
}

void SetValuesFunctorMetal::SetMatrixVal(ShaderType stage, ShaderParamType type, int offset, const float* matrix)
{
    uint8_t* out = m_Constants.GetStageConstants(stage);
    if (out == nullptr || offset < 0)
        return;
    if (type == kShaderParamFloat)
    {
        std::memcpy(out + offset, matrix, 64);
        return;
    }
    Half halves[16];
    g_FloatToHalf.Convert(16, matrix, halves);
    std::memcpy(out + offset, halves, sizeof(halves));
}

void ApplyMaterialPropertyBlockValuesMetal(const MaterialPropertyBlock& block, const GpuProgramParameters& params,
                                           ShaderType stage, SetValuesFunctorMetal& functor)
{
    const dynamic_array<float>& values = block.GetValues();
    for (const MaterialPropertyBlock::Property& prop : block.GetProperties())
    {
        Tintforge::FastPropertyName name;
        name.index = prop.nameIndex;
        if (prop.texDim != 0)
        {
            if (const GpuProgramParameters::TextureParameter* tex =
                    params.FindTextureParam(name, TextureDimension(prop.texDim)))
                if (GfxDevice* device = GetUncheckedRealGfxDevice())
                    device->SetTexture(stage, tex->index, tex->samplerIndex, block.GetTexture(prop), tex->dimension,
                                       std::numeric_limits<float>::infinity());
            continue;
        }
        const GpuProgramParameters::ValueParameter* param = params.FindParam(name);
        if (param == nullptr || prop.offset >= values.size())
            continue;
        if (prop.rows == 4)
        {
            if (prop.offset + 16 <= values.size())
                functor.SetMatrixVal(stage, param->type, param->index, &values[prop.offset]);
        }
        else
        {
            // A one-component entry stands for (value, 0, 0, 0).
            float v[4] = {};
            const size_t n = prop.cols == 4 ? 4 : 1;
            if (prop.offset + n > values.size())
                continue;
            std::copy_n(&values[prop.offset], n, v);
            functor.SetVectorVal(stage, param->type, param->index, v, std::min<int>(param->cols, 4));
        }
    }
}

Matrix4x4f GfxDeviceMetal::TextureMatrixForUnit(int unit, const Matrix4x4f& modelView) const
{
    if (unit >= m_FF.textureUnitCount)
        return Matrix4x4f::identity;
    const TextureUnitFFStateMetal& u = m_FF.units[unit];
    switch (u.m_TexGen)
    {
    case kTexGenEyeLinear: return u.m_Matrix * modelView;
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
    {
        const float* w = m_WorldMatrix.GetPtr();
        const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        const float k = length > 0.0f ? 1.0f / length : 1.0f;
        Matrix4x4f m = modelView;
        for (int i = 0; i < 12; ++i)
            m.GetPtr()[i] *= k;
        m.SetPosition(Vector3f(0, 0, 0));
        return m;
    }
    case kTexGenDisabled:
    case kTexGenSphereMap:
    case kTexGenObject: return u.m_IdentityMatrix ? Matrix4x4f::identity : u.m_Matrix;
    default:
        ErrorString(Format("Unknown TexGen mode %d", int(u.m_TexGen)));
        return Matrix4x4f::identity; // rather than a matrix meant for another mode
    }
}

// The per-object built-ins a stage's program reads, written where its parameters put them.
void GfxDeviceMetal::WriteBuiltinValues(ShaderType stage, const BuiltinShaderParamIndices& indices,
                                        SetValuesFunctorMetal& functor)
{
    const Matrix4x4f& modelView = m_ModelViewMatrix;
    const float inverseScale = m_BuiltinParamValues.GetInstanceVectorParam(0).w;
    auto write = [&](int slot, auto&& make) {
        if (indices.mat[slot].gpuIndex >= 0)
            functor.SetMatrixVal(stage, kShaderParamFloat, indices.mat[slot].gpuIndex, make().GetPtr());
    };
    write(kShaderInstanceMatMVP, [&] { return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * modelView; });
    write(kShaderInstanceMatMV, [&] { return modelView; });
    write(kShaderInstanceMatM, [&] { return m_WorldMatrix; });
    write(kShaderInstanceMatInvM, [&] {
        const Matrix4x4f scaled = ScaledForNormalization(m_WorldMatrix, m_NormalizationMode, inverseScale);
        Matrix4x4f inverse;
        InvertMatrix4x4_General3D(scaled.GetPtr(), inverse.GetPtr());
        return inverse;
    });
    write(kShaderInstanceMatTransMV, [&] {
        Matrix4x4f t;
        TransposeMatrix4x4(&modelView, &t);
        return t;
    });
    write(kShaderInstanceMatInvTransMV, [&] {
        const Matrix4x4f scaled = ScaledForNormalization(modelView, m_NormalizationMode, inverseScale);
        Matrix4x4f inverse, t;
        InvertMatrix4x4_General3D(scaled.GetPtr(), inverse.GetPtr());
        TransposeMatrix4x4(&inverse, &t);
        return t;
    });
    for (int unit = 0; unit < 8; ++unit)
        write(kShaderInstanceMatTexture0 + unit, [&] { return TextureMatrixForUnit(unit, modelView); });
    write(kShaderInstanceMatNormalMatrix, [&] {
        Matrix4x4f m = ScaledForNormalization(modelView, m_NormalizationMode, inverseScale);
        m.SetPosition(Vector3f(0, 0, 0));
        return m;
    });
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.vec[0];
    if (scale.gpuIndex >= 0 && scale.dim >= 1)
        functor.SetVectorVal(stage, kShaderParamFloat, scale.gpuIndex,
                             m_BuiltinParamValues.GetInstanceVectorParam(0).GetPtr(), std::min<int>(scale.dim, 4));
}

void GfxDeviceMetal::BeforeDrawCall(bool)
{
    if (m_MatrixDirty & 3)
    {
        m_ModelViewMatrix = m_BuiltinParamValues.GetMatrixParam(kShaderMatView) * m_WorldMatrix;
        m_MatrixDirty &= ~3;
    }
    if (!metal::PrepareRenderTargetIfNeeded())
        return;
    SetValuesFunctorMetal functor(m_ConstantBuffers);
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        if (m_ActivePrograms[stage] == nullptr)
            continue;
        const GpuProgramParameters* params = m_ActiveParams[stage];
        SetBuiltinParamIndices(ShaderType(stage), params != nullptr ? &params->GetBuiltinParams() : nullptr);
        if (params != nullptr)
            WriteBuiltinValues(ShaderType(stage), params->GetBuiltinParams(), functor);
        m_ConstantBuffers.BindBuffer(ShaderType(stage), 0, metal::g_CurrentEncoder);
    }
    if (!m_MaterialProperties.GetProperties().empty())
        for (int stage = 1; stage < kShaderTypeCount; ++stage)
            if (m_ActivePrograms[stage] != nullptr && m_ActiveParams[stage] != nullptr)
                ApplyMaterialPropertyBlockValuesMetal(m_MaterialProperties, *m_ActiveParams[stage], ShaderType(stage),
                                                      functor);
    m_MaterialProperties.Clear();
    m_ConstantBuffers.CopyPreviousBlockForNewDrawCall();
}

// ---- Fog -----------------------------------------------------------------------------------------------------

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    m_FF.fogEnabled = fog.mode != kFogDisabled;
    const float range = fog.end - fog.start;
    const float a = fog.mode == kFogLinear && std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
    if (fog.mode == kFogLinear)
    {
        params[2] = -a;
        params[3] = fog.end * a;
    }
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogColor, Vector4f(fog.color[0], fog.color[1], fog.color[2], fog.color[3]));
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogParams, Vector4f(params[0], params[1], params[2], params[3]));
    std::memcpy(m_LastFogConstants, params, sizeof(params));
    std::memcpy(m_LastFogConstants + 4, fog.color, sizeof(float) * 4);
}

void GfxDeviceMetal::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
    m_FF.fogEnabled = false;
}

// Each draw's fog record goes into bytes of its own: a shared record buffer rewritten while the GPU still
// read it would change fog under draws already encoded.
void GfxDeviceMetal::WriteFogRecord()
{
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    uint8_t record[32] = {};
    std::memcpy(record, m_LastFogConstants, 16);
    Half halves[4];
    g_FloatToHalf.Convert(4, m_LastFogConstants + 4, halves);
    std::memcpy(record + 16, halves, sizeof(halves));
    encoder->setVertexBytes(record, sizeof(record), 6);
    encoder->setFragmentBytes(record + 16, 16, 1);
}
