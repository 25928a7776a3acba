// NullGfxDevice: state kept by the base rules, CPU buffers, and a log entry per call.
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

// ---- NullVBO -------------------------------------------------------------------------------------------

void NullVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    // Every stream slot takes the new layout, even an empty one, so nothing of the previous layout
    // remains.
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s].channelMask = buffer.streams[s].channelMask;
        m_Streams[s].offset = buffer.streams[s].offset;
        m_Streams[s].stride = buffer.streams[s].stride;
    }
    BufferAllVertexData(buffer);
    m_Device.LogCall("UpdateVertexData", {double(buffer.vertexCount)});
}

void NullVBO::UpdateIndexData(const IndexBufferData& buffer)
{
    const uint16_t* src = static_cast<const uint16_t*>(buffer.indices);
    // A null source gives an empty range and so clears the indices; otherwise count 16-bit values
    // are copied and the caller's array is no longer needed. The arithmetic is in elements, not
    // bytes.
    m_Indices.assign(src, src != nullptr ? src + buffer.count : src);
    m_Device.LogCall("UpdateIndexData", {double(buffer.count)});
}

// Reads neither the stored vertices nor the indices: the arguments alone go to the log and the
// statistics. The first index is logged as the byte offset it came as.
void NullVBO::DrawVBO(const ChannelAssigns&, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                      uint32_t firstVertex, uint32_t vertexCount)
{
    // Called first so that the log holds BeforeDrawCall 0 directly ahead of the draw's own entry.
    m_Device.BeforeDrawCall(false);
    m_Device.LogCall("DrawVBO", {double(firstIndexByte), double(indexCount), double(topology), double(firstVertex),
                                 double(vertexCount)});
    m_Device.CountDraw(GetPrimitiveCount(int(indexCount), topology), int(vertexCount));
}

// The index pointer is ignored. The statistics take drawVertexCount, not the width of the vertex
// range, so a range from 10 to 50 with a draw count of 8 adds 8 vertices.
void NullVBO::DrawCustomIndexed(const ChannelAssigns&, void*, uint32_t indexCount, GfxPrimitiveType topology,
                                uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount)
{
    m_Device.BeforeDrawCall(false);
    m_Device.LogCall("DrawCustomIndexed", {double(indexCount), double(topology), double(vertexRangeBegin),
                                           double(vertexRangeEnd), double(drawVertexCount)});
    m_Device.CountDraw(GetPrimitiveCount(int(indexCount), topology), int(drawVertexCount));
}

// ---- NullDynamicVBO ------------------------------------------------------------------------------------

bool NullDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                              void** outVertices, void** outIndices)
{
    // Logged before the failure check, so a refused request also shows in the log.
    m_Device.LogCall("GetChunk", {double(channelMask), double(maxVertices), double(maxIndices), double(renderMode)});
    if (m_FailNextChunk)
    {
        // The failure is used up here: one SetFailNextChunk(true) refuses one request and the next
        // one succeeds. The previous chunk's contents and counts stay as they were.
        m_FailNextChunk = false;
        *outVertices = nullptr;
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return false;
    }
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    // The stride follows from the channel mask, and ReleaseChunk uses the stored value again to
    // trim the buffer.
    m_LastChunkStride = uint32_t(GetDefaultVertexStride(channelMask));
    m_LastRenderMode = renderMode;
    // Sized for the maximum and zeroed, so vertices the caller never writes read as zero. The cast
    // to size_t keeps the product from wrapping at 32 bits where size_t is wider. The storage may
    // move here, which ends the use of pointers from an earlier chunk.
    m_Vertices.assign(size_t(maxVertices) * m_LastChunkStride, 0);
    m_Indices.assign(maxIndices, 0);
    *outVertices = m_Vertices.data();
    // The caller may pass no place for the index pointer; a request for zero indices hands back
    // null instead of an empty vector's data pointer.
    if (outIndices != nullptr)
        *outIndices = maxIndices > 0 ? m_Indices.data() : nullptr;
    return true;
}

// Closes the chunk lent by GetChunk and trims it to what was written. With a stride of 24, a chunk
// lent for 100 vertices holds 2400 bytes, and releasing 4 vertices leaves 96. DrawChunk works from
// the counts stored here.
void NullDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    // Resizing keeps the leading bytes, so the written vertices survive; a count above the lent
    // maximum would append zeros.
    m_Vertices.resize(size_t(actualVertices) * m_LastChunkStride);
    m_Indices.resize(actualIndices);
    m_Device.LogCall("ReleaseChunk", {double(actualVertices), double(actualIndices)});
}

// Draws the chunk last released. It changes none of the chunk's fields, so the same chunk can be
// drawn again and counts again.
void NullDynamicVBO::DrawChunk(const ChannelAssigns&)
{
    m_Device.BeforeDrawCall(false);
    m_Device.LogCall("DrawChunk", {double(m_LastChunkVertices), double(m_LastChunkIndices), double(m_LastRenderMode)});
    // An empty chunk is logged but adds no draw call to the statistics.
    if (m_LastChunkVertices == 0)
        return;
    int primitives = 0;
    // Lists divide and strips subtract: 12 indices of a triangle list give 4 primitives, and so do
    // 6 indices of a triangle strip.
    switch (m_LastRenderMode)
    {
    // Indexed quads are counted as the triangles of their index list, so 6 indices give 2
    // primitives.
    case kDrawIndexedTriangles:
    case kDrawIndexedQuads: primitives = int(m_LastChunkIndices) / 3; break;
    case kDrawTriangleStrip: primitives = int(m_LastChunkVertices) - 2; break;
    // Four vertices make one quad, counted as two triangles: 8 vertices give 4 primitives.
    case kDrawQuads: primitives = int(m_LastChunkVertices) / 2; break;
    case kDrawIndexedTriangleStrip: primitives = int(m_LastChunkIndices) - 2; break;
    case kDrawIndexedLines: primitives = int(m_LastChunkIndices) / 2; break;
    case kDrawIndexedPoints: primitives = int(m_LastChunkIndices); break;
    // Another mode still counts as a draw, with its vertices and zero primitives.
    default: break;
    }
    m_Device.CountDraw(primitives, int(m_LastChunkVertices));
}

// ---- NullGfxDevice ------------------------------------------------------------------------------------

NullGfxDevice::NullGfxDevice() : m_DynamicVBO(*this)
{
    m_Renderer = kGfxRendererNull;
    // SetProjectionMatrix reads this flag again when it derives the device's form of the
    // projection.
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    // Identity matrices give GetMatrix and the matrix getters defined results before the engine
    // has set anything.
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView).SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj).SetIdentity();
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = 1.0f;
    // A virtual call in a constructor runs this class's version, even when a derived device is
    // being built.
    InvalidateState();
    // InvalidateState has just logged an entry; clearing afterwards lets a new device start with
    // an empty log.
    m_CallLog.clear();
}

// State objects and surfaces go with their vectors of unique_ptr, so pointers and handles to them
// end with the device. Buffers from CreateVBO are not in those vectors and go back through
// DeleteVBO.
NullGfxDevice::~NullGfxDevice() = default;

// Builds one entry from the name and the arguments, each after a space: a viewport of 0, 0, 640,
// 480 becomes "SetViewport 0 0 640 480". Booleans and enums arrive as numbers. The argument list
// is built at the call, before the check below, so pointers read there must be valid even with the
// log off.
void NullGfxDevice::LogCall(const char* operation, std::initializer_list<double> args)
{
    if (m_CallLogDisabled)
        return;
    std::string entry = operation;
    char number[32];
    for (double v : args)
    {
        // Nine significant digits tell any two floats apart, so 0.1f reads 0.100000001. Integers
        // with more digits are rounded: 4294967295 reads 4.2949673e+09. The widest result fits
        // well inside the 32 characters.
        std::snprintf(number, sizeof(number), " %.9g", v);
        entry += number;
    }
    m_CallLog.push_back(std::move(entry));
}

namespace
{
// Matches the whole operation name, not a prefix: SetTexture finds "SetTexture 0 1" but not
// "SetTextureParams 5", because the next character must be a space or the end.
bool HasOperation(const std::string& entry, const std::string& operation)
{
    // The compare runs first; it fails for an entry shorter than the name, so the index below
    // stays in range.
    return entry.compare(0, operation.size(), operation) == 0 &&
           (entry.size() == operation.size() || entry[operation.size()] == ' ');
}
} // namespace

// Scans the whole log on each call. It counts since the last ClearCallLog and misses calls made
// while logging was off.
int NullGfxDevice::CountCalls(const std::string& operation) const
{
    int count = 0;
    for (const std::string& entry : m_CallLog)
        count += HasOperation(entry, operation) ? 1 : 0;
    return count;
}

// Returns copies in call order, which stay valid when the log grows or is cleared.
std::vector<std::string> NullGfxDevice::GetCalls(const std::string& operation) const
{
    std::vector<std::string> result;
    for (const std::string& entry : m_CallLog)
        if (HasOperation(entry, operation))
            result.push_back(entry);
    return result;
}

// Finds the object made for an equal record or adds one, so equal records share a pointer. The
// search is linear in the number of distinct records. Each object sits behind a unique_ptr, so
// growth of the vector does not move it and pointers given out stay valid until the device is
// destroyed.
template <class Object, class Record>
Object* NullGfxDevice::FindOrCreateState(std::vector<std::unique_ptr<Object>>& objects, const Record& record)
{
    for (const std::unique_ptr<Object>& object : objects)
        if (object->sourceState == record)
            return object.get();
    objects.push_back(std::make_unique<Object>());
    // The record is the key that later searches compare with; without it an equal request would
    // add a second object.
    objects.back()->sourceState = record;
    return objects.back().get();
}

// Only logs: matrices, viewport, scissor and the cached state objects keep their values.
void NullGfxDevice::InvalidateState()
{
    LogCall("InvalidateState");
}

// Reads four floats from color whatever the flags say, and touches no surface.
void NullGfxDevice::Clear(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    LogCall("Clear", {double(clearFlags), color[0], color[1], color[2], color[3], depth, double(stencil)});
}

// Makes no log entry; what shows in the log is a later SetBlendState.
DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreateState(m_BlendStates, state);
}

DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreateState(m_DepthStates, state);
}

DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreateState(m_StencilStates, state);
}

DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreateState(m_RasterStates, state);
}

// A null state is logged as -1 in both blend fields, which keeps the number of arguments the same.
// Only the two blend factors and alphaRef are written, so states that differ elsewhere give equal
// entries.
void NullGfxDevice::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    LogCall("SetBlendState", {state != nullptr ? double(state->sourceState.srcBlend) : -1.0,
                              state != nullptr ? double(state->sourceState.dstBlend) : -1.0, alphaRef});
}

void NullGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    LogCall("SetRasterState", {state != nullptr ? double(state->sourceState.cullMode) : -1.0});
}

// As with blend states, null shows as -1 in both fields; a real state shows its depth write and
// compare settings.
void NullGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    LogCall("SetDepthState", {state != nullptr ? double(state->sourceState.depthWrite) : -1.0,
                              state != nullptr ? double(state->sourceState.depthFunc) : -1.0});
}

// The reference value is logged even when the state is null.
void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    LogCall("SetStencilState", {state != nullptr ? double(state->sourceState.stencilEnable) : -1.0, double(stencilRef)});
}

void NullGfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    LogCall("SetSRGBWrite", {double(enable)});
}

void NullGfxDevice::SetUserBackfaceMode(bool enable)
{
    m_UserBackface = enable;
    LogCall("SetUserBackfaceMode", {double(enable)});
}

void NullGfxDevice::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    LogCall("SetWireframe", {double(wire)});
}

// ---- Transforms -------------------------------------------------------------------------------------

void NullGfxDevice::SetWorldMatrix(const float matrix[16])
{
    m_WorldMatrix = Matrix4x4f(matrix);
    // Only the translation, elements 12 to 14 of the column-major matrix, is logged; a change of
    // rotation alone gives an equal entry.
    LogCall("SetWorldMatrix", {matrix[12], matrix[13], matrix[14]});
}

void NullGfxDevice::SetViewMatrix(const float matrix[16])
{
    // The view matrix lives in the built-in shader parameters, not in a member, and GetViewMatrix
    // and GetMatrix read it from there.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, Matrix4x4f(matrix));
    LogCall("SetViewMatrix", {matrix[12], matrix[13], matrix[14]});
}

// Keeps two matrices: the caller's, returned by GetProjectionMatrix, and a device form stored
// under kShaderMatProj and returned by GetDeviceProjectionMatrix.
void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    Matrix4x4f device = CalculateDeviceProjectionMatrix(matrix, m_UsesOpenGLTextureCoords, m_InvertProjectionMatrix);
    // With both flags set, the y scale (element 5) and y offset (element 13) of the device form
    // change sign, so a scale of 1.5 becomes -1.5. The caller's matrix is not touched.
    if (m_InvertProjectionMatrix && m_UsesOpenGLTextureCoords)
    {
        device[5] = -device[5];
        device[13] = -device[13];
    }
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, device);
    // The caller's matrix is logged, not the device form, so entries do not depend on the
    // inversion flag.
    LogCall("SetProjectionMatrix", {matrix[0], matrix[5], matrix[10], matrix[14]});
}

// Multiplies view and world on demand, so the result is current whichever of the two was set last.
// outMatrix must have room for 16 floats.
void NullGfxDevice::GetMatrix(float outMatrix[16]) const
{
    Matrix4x4f modelView;
    MultiplyMatrices4x4(&m_BuiltinParamValues.GetMatrixParam(kShaderMatView), &m_WorldMatrix, &modelView);
    std::memcpy(outMatrix, modelView.GetPtr(), sizeof(float) * 16);
}

// Points into the device's own parameter storage; copy the values to keep them past a later
// change.
const float* NullGfxDevice::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).GetPtr();
}

const float* NullGfxDevice::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj).GetPtr();
}

void NullGfxDevice::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    m_Normalization = mode;
    m_Mirrored = backface;
    LogCall("SetNormalizationBackface", {double(mode), double(backface)});
}

void NullGfxDevice::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    LogCall("SetFFLighting", {double(on), double(separateSpecular), double(colorMaterial)});
}

// Stores the fixed-function material as built-in shader vectors. The single shininess value goes
// into x with the other components zero. Only shininess is logged, so a change of colors alone
// does not show.
void NullGfxDevice::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    BuiltinShaderParamValues& v = m_BuiltinParamValues;
    v.SetVectorParam(kShaderVecFFMatAmbient, Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
    v.SetVectorParam(kShaderVecFFMatDiffuse, Vector4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]));
    v.SetVectorParam(kShaderVecFFMatSpecular, Vector4f(specular[0], specular[1], specular[2], specular[3]));
    v.SetVectorParam(kShaderVecFFMatEmission, Vector4f(emissive[0], emissive[1], emissive[2], emissive[3]));
    v.SetVectorParam(kShaderVecFFMatShininess, Vector4f(shininess, 0, 0, 0));
    LogCall("SetMaterial", {shininess});
}

void NullGfxDevice::SetColor(const float color[4])
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, Vector4f(color[0], color[1], color[2], color[3]));
    LogCall("SetColor", {color[0], color[1], color[2], color[3]});
}

// ---- Viewport and scissor -------------------------------------------------------------------------------

void NullGfxDevice::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    LogCall("SetViewport", {double(x), double(y), double(width), double(height)});
}

// Fills x, y, width and height in that order. outValues needs room for four ints, because the
// copied size is that of the member array.
void NullGfxDevice::GetViewport(int outValues[4]) const
{
    std::memcpy(outValues, m_Viewport, sizeof(m_Viewport));
}

// Setting a rectangle also turns the scissor on.
void NullGfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    m_ScissorEnabled = true;
    LogCall("SetScissorRect", {double(x), double(y), double(width), double(height)});
}

// The rectangle is kept, so GetScissorRect still returns the last one while IsScissorEnabled is
// false.
void NullGfxDevice::DisableScissor()
{
    m_ScissorEnabled = false;
    LogCall("DisableScissor");
}

void NullGfxDevice::GetScissorRect(int outValues[4]) const
{
    std::memcpy(outValues, m_ScissorRect, sizeof(m_ScissorRect));
}

// ---- Textures and programs -----------------------------------------------------------------------------

TextureCombinersHandle NullGfxDevice::CreateTextureCombiners(int count, const Tintforge::TextureBinding*,
                                                             const Tintforge::PropertySheet*, bool, bool)
{
    LogCall("CreateTextureCombiners", {double(count)});
    // Every stage set is accepted; the handle holds the stage count.
    return TextureCombinersHandle(new int(count));
}

// The cast must name int, the type CreateTextureCombiners allocated, because delete needs the real
// type behind the handle. Deleting a null pointer does nothing. No entry is logged.
void NullGfxDevice::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<int*>(combiners.object);
    combiners.Reset();
}

// The handle is not used, so the entry does not tell which combiners were set.
void NullGfxDevice::SetTextureCombiners(TextureCombinersHandle, const Tintforge::PropertySheet*)
{
    LogCall("SetTextureCombiners");
}

void NullGfxDevice::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                               TextureDimension dim, float bias)
{
    LogCall("SetTexture", {double(shaderType), double(unit), double(samplerUnit), double(texture.m_ID), double(dim),
                           bias});
}

void NullGfxDevice::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace)
{
    LogCall("SetTextureParams", {double(texture.m_ID), double(texDim), double(filter), double(wrap), double(anisoLevel),
                                 double(hasMipMap), double(colorSpace)});
}

// The mode stored for a unit is what the TexGen queries at the end read. A unit outside the array
// is logged but not stored, and the matrix is ignored.
void NullGfxDevice::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float*)
{
    if (unit >= 0 && unit < kMaxSupportedTextureUnits)
        m_TexGen[unit] = texGen;
    LogCall("SetTextureTransform", {double(unit), double(dim), double(texGen), double(identity)});
}

void NullGfxDevice::SetShadersMainThread(Tintforge::SubProgram**, const Tintforge::PropertySheet*)
{
    LogCall("SetShadersMainThread");
}

// SetShadersMainThread keeps no program, so the answer is false for every type, even after that
// call.
bool NullGfxDevice::IsShaderActive(ShaderType) const
{
    return false;
}

void NullGfxDevice::DestroySubProgram(Tintforge::SubProgram*)
{
    LogCall("DestroySubProgram");
}

// ---- Lights and fog ---------------------------------------------------------------------------------------

void NullGfxDevice::DisableLights(int startLight)
{
    LogCall("DisableLights", {double(startLight)});
}

void NullGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    // An index out of range is dropped before it can reach SetupVertexLightParams, and leaves no
    // log entry.
    if (light < 0 || light >= kMaxSupportedVertexLights)
        return;
    SetupVertexLightParams(light, data);
    LogCall("SetLight", {double(light), double(data.type)});
}

void NullGfxDevice::SetAmbient(const float ambient[4])
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient,
                                        Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
    LogCall("SetAmbient", {ambient[0], ambient[1], ambient[2], ambient[3]});
}

// Takes over the whole record, though the entry lists only mode, start, end and density.
void NullGfxDevice::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    LogCall("EnableFog", {double(fog.mode), fog.start, fog.end, fog.density});
}

// Resets mode and density and leaves the other fog fields, such as start and end, as EnableFog set
// them.
void NullGfxDevice::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
    LogCall("DisableFog");
}

// ---- Buffers and surfaces ----------------------------------------------------------------------------------

VBO* NullGfxDevice::CreateVBO()
{
    // The caller holds this buffer until it passes it to DeleteVBO. The buffer refers back to this
    // device and must not be used after it is gone.
    NullVBO* vbo = new NullVBO(*this);
    OnCreateVBO(vbo);
    LogCall("CreateVBO");
    return vbo;
}

// Null is accepted and leaves no entry.
void NullGfxDevice::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // The base class is told while the object still exists; after the delete the pointer would be
    // dangling.
    OnDeleteVBO(vbo);
    delete vbo;
    LogCall("DeleteVBO");
}

// The device owns the record in m_Surfaces and the handle only points at it, until
// DestroyRenderSurface. No pixels are allocated, and the depth and dimension arguments are
// ignored.
RenderSurfaceHandle NullGfxDevice::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                            int, TextureDimension, RenderTextureFormat format,
                                                            unsigned createFlags)
{
    std::unique_ptr<RenderSurfaceBase> rs = std::make_unique<RenderSurfaceBase>();
    RenderSurfaceBase_Init(*rs);
    rs->textureID = textureID;
    rs->width = width;
    rs->height = height;
    // A sample count of 0 or less is stored as 1.
    rs->samples = samples < 1 ? 1 : samples;
    rs->flags = createFlags;
    rs->colorSurface = true;
    LogCall("CreateRenderColorSurface", {double(width), double(height), double(format)});
    // rs is empty after the move, so the returned handle is built from the stored element.
    m_Surfaces.push_back(std::move(rs));
    return RenderSurfaceHandle(m_Surfaces.back().get());
}

// Same path as a color surface, except that colorSurface stays as RenderSurfaceBase_Init left it.
RenderSurfaceHandle NullGfxDevice::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                            TextureDimension, DepthBufferFormat depthFormat,
                                                            unsigned createFlags)
{
    std::unique_ptr<RenderSurfaceBase> rs = std::make_unique<RenderSurfaceBase>();
    RenderSurfaceBase_Init(*rs);
    rs->textureID = textureID;
    rs->width = width;
    rs->height = height;
    rs->samples = samples < 1 ? 1 : samples;
    rs->flags = createFlags;
    LogCall("CreateRenderDepthSurface", {double(width), double(height), double(depthFormat)});
    m_Surfaces.push_back(std::move(rs));
    return RenderSurfaceHandle(m_Surfaces.back().get());
}

// Finds the owning element by address. A handle the device does not know frees nothing but is
// still reset and logged.
void NullGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    for (size_t i = 0; i < m_Surfaces.size(); ++i)
        if (m_Surfaces[i].get() == rs.object)
        {
            // The active targets are compared and reset before the erase, while the surface still
            // exists; otherwise GetActiveRenderColorSurface could return a freed one.
            if (m_ActiveColor == rs)
                m_ActiveColor.Reset();
            if (m_ActiveDepth == rs)
                m_ActiveDepth.Reset();
            // Later elements shift down, but their surfaces stay at the same addresses, so other
            // handles remain valid.
            m_Surfaces.erase(m_Surfaces.begin() + long(i));
            break;
        }
    rs.Reset();
    LogCall("DestroyRenderSurface");
}

// Only the first color target is remembered; a zero count or a null array leaves an empty handle.
// Each call counts as a target change, even when the same targets are set again.
void NullGfxDevice::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                     int mipLevel, CubemapFace face)
{
    m_ActiveColor = count > 0 && colorHandles != nullptr ? colorHandles[0] : RenderSurfaceHandle();
    m_ActiveDepth = depthHandle;
    ++m_Stats.GetDrawStats().renderTargetChanges;
    LogCall("SetRenderTargets", {double(count), double(mipLevel), double(face)});
}

void NullGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle)
{
    LogCall("ResolveColorSurface");
}

void NullGfxDevice::DiscardContents(RenderSurfaceHandle&)
{
    LogCall("DiscardContents");
}

// An index other than 0 gives an empty handle, since SetRenderTargets keeps one color target.
RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index)
{
    return index == 0 ? m_ActiveColor : RenderSurfaceHandle();
}

// The pixel pointer is never read; only the id, sizes, format and mip figures reach the log. The
// other upload functions work the same way.
void NullGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t*, int srcSize,
                                    int width, int height, unsigned format, int mipCount, unsigned, int skipMipLevels,
                                    TextureUsageMode, TextureColorSpace)
{
    LogCall("UploadTexture2D", {double(texture.m_ID), double(dimension), double(srcSize), double(width),
                                double(height), double(format), double(mipCount), double(skipMipLevels)});
}

void NullGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t*, int srcSize, int mipLevel, int x, int y,
                                           int width, int height, unsigned format, TextureColorSpace)
{
    LogCall("UploadTextureSubData2D", {double(texture.m_ID), double(srcSize), double(mipLevel), double(x), double(y),
                                       double(width), double(height), double(format)});
}

void NullGfxDevice::UploadTextureCube(TextureID texture, const uint8_t*, int srcSize, int faceDataSize, int size,
                                      unsigned format, int mipCount, unsigned, TextureColorSpace)
{
    LogCall("UploadTextureCube", {double(texture.m_ID), double(srcSize), double(faceDataSize), double(size),
                                  double(format), double(mipCount)});
}

void NullGfxDevice::UploadTexture3D(TextureID texture, const uint8_t*, int srcSize, int width, int height, int depth,
                                    unsigned format, int mipCount, unsigned)
{
    LogCall("UploadTexture3D", {double(texture.m_ID), double(srcSize), double(width), double(height), double(depth),
                                double(format), double(mipCount)});
}

// Besides logging, this takes the id out of TextureIdMap.
void NullGfxDevice::DeleteTexture(TextureID texture)
{
    TextureIdMap::RemoveTexture(texture);
    LogCall("DeleteTexture", {double(texture.m_ID)});
}

// ---- Frames -----------------------------------------------------------------------------------------------

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    LogCall("BeginFrame");
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
    LogCall("EndFrame");
}

void NullGfxDevice::PresentFrame()
{
    // Counted apart from the log, so the number is right with logging off and survives
    // ClearCallLog.
    ++m_PresentedFrames;
    LogCall("PresentFrame");
}

void NullGfxDevice::FinishRendering()
{
    ++m_FinishCount;
    LogCall("FinishRendering");
}

// Counts the request, then leaves the resetting itself to the base class. It writes no entry of
// its own.
void NullGfxDevice::ResetFrameStats()
{
    ++m_FrameStatsResets;
    GfxDevice::ResetFrameStats();
}

// ---- Immediate mode and read-back ---------------------------------------------------------------------------

void NullGfxDevice::ImmediateVertex(float x, float y, float z)
{
    // The statistics need only this count; the position goes to the log alone.
    ++m_ImmediateVertices;
    LogCall("ImmediateVertex", {x, y, z});
}

void NullGfxDevice::ImmediateNormal(float x, float y, float z)
{
    LogCall("ImmediateNormal", {x, y, z});
}

void NullGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    LogCall("ImmediateColor", {r, g, b, a});
}

void NullGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    LogCall("ImmediateTexCoordAll", {x, y, z});
}

void NullGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    LogCall("ImmediateTexCoord", {double(unit), x, y, z});
}

// Starts a batch: the type is kept for ImmediateEnd and the count restarts, so vertices sent
// before this call are not counted.
void NullGfxDevice::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateType = type;
    m_ImmediateVertices = 0;
    LogCall("ImmediateBegin", {double(type)});
}

// Ends the batch and counts it as one draw. An empty batch logs "BeforeDrawCall 1" and
// "ImmediateEnd 0" but adds no draw.
void NullGfxDevice::ImmediateEnd()
{
    BeforeDrawCall(true);
    LogCall("ImmediateEnd", {double(m_ImmediateVertices)});
    if (m_ImmediateVertices > 0)
        CountDraw(GetPrimitiveCount(m_ImmediateVertices, m_ImmediateType), m_ImmediateVertices);
    // Reset here too, so a second ImmediateEnd without a new batch counts nothing.
    m_ImmediateVertices = 0;
}

// Nothing was rendered, so the buffer is left untouched and false tells the caller not to use it.
bool NullGfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t*)
{
    LogCall("CaptureScreenshot", {double(left), double(bottom), double(width), double(height)});
    return false;
}

bool NullGfxDevice::ReadbackImage(ImageReference&, int left, int bottom, int width, int height, int destX, int destY)
{
    LogCall("ReadbackImage", {double(left), double(bottom), double(width), double(height), double(destX), double(destY)});
    return false;
}

void NullGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    LogCall("GrabIntoRenderTexture", {double(x), double(y), double(width), double(height)});
}

// The draw functions call this first, with false for buffers and true for immediate mode, so a
// draw's entry follows one of these.
void NullGfxDevice::BeforeDrawCall(bool immediateMode)
{
    LogCall("BeforeDrawCall", {double(immediateMode)});
}

void NullGfxDevice::ReloadResources()
{
    LogCall("ReloadResources");
}

// A unit out of range gives false; the range test comes first and keeps the array read valid.
bool NullGfxDevice::IsPositionRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < kMaxSupportedTextureUnits &&
           (m_TexGen[unit] == kTexGenObject || m_TexGen[unit] == kTexGenEyeLinear);
}

bool NullGfxDevice::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < kMaxSupportedTextureUnits &&
           (m_TexGen[unit] == kTexGenSphereMap || m_TexGen[unit] == kTexGenCubeReflect ||
            m_TexGen[unit] == kTexGenCubeNormal);
}

// Asks the per-unit test for one unit after another and stops at the first that needs positions.
bool NullGfxDevice::IsPositionRequiredForTexGen() const
{
    for (int unit = 0; unit < kMaxSupportedTextureUnits; ++unit)
        if (IsPositionRequiredForTexGen(unit))
            return true;
    return false;
}

bool NullGfxDevice::IsNormalRequiredForTexGen() const
{
    for (int unit = 0; unit < kMaxSupportedTextureUnits; ++unit)
        if (IsNormalRequiredForTexGen(unit))
            return true;
    return false;
}
