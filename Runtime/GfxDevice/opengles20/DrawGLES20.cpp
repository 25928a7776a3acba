// DrawGLES20: the OpenGL ES 2.0 device's draw preparation (built-in values, program choice, the
// fixed-function program caches), its vertex buffers and immediate mode.
//
// Sections: fixed-function caches; buffers; draw preparation; immediate mode.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Fixed-function caches -------------------------------------------------------------------------------

namespace
{
// Turns engine state into OpenGL ES 2.0 draws. BeforeDrawCall refreshes the derived matrices and
// built-in values, applies either the bound GLSL program or a generated fixed-function one, then
// sends matrices, material overrides and uniform blocks, in that order. Generated programs come
// from maps keyed by FfpState and stay there until ClearFixedFunctionPrograms. Immediate mode
// gathers vertices between ImmediateBegin and ImmediateEnd, which places them in a shared buffer,
// sets the attributes itself and goes through the same BeforeDrawCall. Everything here works on
// the device's m_State and the global GL function table, which must be set before anything is
// compiled or drawn.
gles::GLFunctions& DrawGL()
{
    return *gles::gGL;
}

// The three maps share a key type but order it differently. Keys that differ only in what a
// stage's comparer ignores find the same shader, so one compiled stage can serve several linked
// programs.
std::map<FfpState, GLuint, ffp::VertexStateCompare> s_VertexShaders;
std::map<FfpState, GLuint, ffp::FragmentStateCompare> s_FragmentShaders;
std::map<FfpState, FfpGpuProgramGLES*, ffp::FullStateCompare> s_Programs;
// Running totals of what was built. Clearing the caches leaves them alone, so a program built
// again after a clear counts twice.
FixedFunctionCacheCounts s_Compiled = {0, 0, 0};

// The error code passed along only tells the compile step which stage to name in a failure. The
// caller keeps the returned shader name in a cache map, and ClearFixedFunctionPrograms deletes it.
GLuint CompileStage(GLenum kind, const std::string& source)
{
    const GLuint shader = DrawGL().glCreateShader(kind);
    GlslGpuProgramGLES::CompileGlslShader(shader,
                                          kind == GL_VERTEX_SHADER ? GlslGpuProgramGLES::kErrorCompileVertexShader
                                                                   : GlslGpuProgramGLES::kErrorCompileFragShader,
                                          source.c_str());
    return shader;
}

// Generated programs keep their matrices in uniform blocks where the context has them.
int FixedFunctionGlslVersion()
{
    return gGraphicsCaps.gles.isES3 ? 300 : 200;
}

// The program of the last key asked for: draws in a row mostly share one state. Keys come filled
// byte for byte (padding included), so equal bytes mean the map's equal key.
FfpState s_LastKey;
// Borrowed from s_Programs, which owns the object. It has to become null whenever that map is
// emptied.
FfpGpuProgramGLES* s_LastProgram = nullptr;

// Looks in three places, cheapest first: the last key by bytes, the program map, then the two
// stage maps, compiling only the stages that are absent. The returned reference stays valid until
// ClearFixedFunctionPrograms.
FfpGpuProgramGLES& FindFixedFunctionProgram(const FfpState& key)
{
    if (s_LastProgram != nullptr && std::memcmp(&key, &s_LastKey, sizeof(key)) == 0)
        return *s_LastProgram;
    // The key is remembered before the lookup because both ways out below set s_LastProgram to the
    // program that belongs to it.
    s_LastKey = key;
    auto found = s_Programs.find(key);
    if (found != s_Programs.end())
        return *(s_LastProgram = found->second);
    // A new program does not imply new shaders: if only the fragment part of the state changed,
    // the vertex shader is found here and just the fragment stage is compiled.
    auto vs = s_VertexShaders.find(key);
    if (vs == s_VertexShaders.end())
    {
        vs = s_VertexShaders.emplace(key, CompileStage(GL_VERTEX_SHADER, ffp::gles::BuildVProgSource(key, FixedFunctionGlslVersion()))).first;
        ++s_Compiled.vertexShaders;
    }
    auto fs = s_FragmentShaders.find(key);
    if (fs == s_FragmentShaders.end())
    {
        fs = s_FragmentShaders.emplace(key, CompileStage(GL_FRAGMENT_SHADER, ffp::gles::BuildFShaderSource(key, FixedFunctionGlslVersion())))
                 .first;
        ++s_Compiled.fragmentShaders;
    }
    FfpGpuProgramGLES* program = new FfpGpuProgramGLES(vs->second, fs->second);
    ++s_Compiled.programs;
    s_Programs.emplace(key, program);
    s_LastProgram = program;
    return *program;
}
} // namespace

// Needs the context that made the shaders to be current if GL is still loaded. Without the
// function table the shader names are simply forgotten.
void ClearFixedFunctionPrograms()
{
    for (auto& entry : s_Programs)
        delete entry.second;
    if (gles::gGL != nullptr)
    {
        for (auto& entry : s_VertexShaders)
            DrawGL().glDeleteShader(entry.second);
        for (auto& entry : s_FragmentShaders)
            DrawGL().glDeleteShader(entry.second);
    }
    s_Programs.clear();
    // Without this reset, the next draw with the same key would match s_LastKey byte for byte and
    // get a deleted program.
    s_LastProgram = nullptr;
    s_VertexShaders.clear();
    s_FragmentShaders.clear();
}

FixedFunctionCacheCounts GetFixedFunctionCacheCountsGLES20()
{
    return s_Compiled;
}

// ---- Buffers ---------------------------------------------------------------------------------------------

VBO* GfxDeviceGLES20::CreateVBO()
{
    VBO* vbo = new GLES2VBO();
    OnCreateVBO(vbo);
    return vbo;
}

// The device is told while the object still exists; after the delete the pointer could no longer
// be used to find or unregister it.
void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    OnDeleteVBO(vbo);
    delete vbo;
}

// Created on first use and then kept by the device, so callers get the same object each time and
// must not delete it.
DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>();
    return *m_DynamicVBO;
}

// ---- Draw preparation ------------------------------------------------------------------------------------

namespace
{
// m with its first three columns' xyz scaled, for the normalization mode that rescales normals.
Matrix4x4f ScaledForNormalization(const Matrix4x4f& m, int normalizationMode, float inverseScale)
{
    Matrix4x4f out = m;
    if (normalizationMode != kNormalizationScale)
        return out;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) *= inverseScale;
    return out;
}

// A matrix in a uniform block goes into the block's shadow. Out of line, so the test for a plain
// uniform stays inlined at each matrix of a draw.
[[gnu::noinline]] void StoreMatrixInBlock(ConstantBuffersGLES* buffers, const GpuProgramParameters* params,
                                          const BuiltinShaderParamIndices::MatrixParamData& p, const float* values,
                                          int bytes)
{
    // A matrix that belongs to a block is dropped quietly when there are no block buffers, no
    // parameter list or no block of that name.
    if (buffers == nullptr || params == nullptr)
        return;
    // The parameter names its block by the block's property-name index.
    for (const GpuProgramParameters::ConstantBuffer& block : params->GetConstantBuffers())
    {
        if (block.name != p.cbIndex)
            continue;
        const int index = buffers->FindAndBindCB(block.name, block.bindIndex, block.size);
        if (index >= 0)
            buffers->SetCBConstant(index, p.gpuIndex, values, bytes);
        break;
    }
}

void UploadMatrix(int location, const Matrix4x4f& m)
{
    // A negative location means the program does not use the matrix. The matrix is handed over
    // untransposed, so its memory order is already GL's column order.
    if (location >= 0)
        DrawGL().glUniformMatrix4fv(location, 1, GL_FALSE, m.GetPtr());
}
} // namespace

// Relies on worldViewMatrix being current, which BeforeDrawCall sees to first. Derived matrices
// are worked out only if the program has a slot for them, since inverses and transposes cost time
// on each draw.
void GfxDeviceGLES20::ApplyBuiltinMatrices(const BuiltinShaderParamIndices& indices, UniformCacheGLES& cache,
                                           const GpuProgramParameters* params)
{
    DeviceStateGLES20& s = m_State;
    const Matrix4x4f& world = s.worldMatrix;
    const Matrix4x4f& worldView = s.worldViewMatrix;
    const Vector4f& scaleVector = m_BuiltinParamValues.GetInstanceVectorParam(0);
    const int normalization = s.normalizationMode;
    auto location = [&](int slot) { return indices.mat[slot].gpuIndex; };
    // A matrix in a uniform block goes into the block's shadow (sent once per draw); a plain uniform
    // straight to GL.
    auto store = [&](int slot, const float* values, int bytes) -> bool {
        // A true result means the block path has dealt with the slot, and the caller must not also
        // send it as a plain uniform. A negative cbIndex marks a plain uniform.
        const BuiltinShaderParamIndices::MatrixParamData& p = indices.mat[slot];
        if (p.cbIndex < 0)
            return false;
        StoreMatrixInBlock(m_ConstantBuffers.get(), params, p, values, bytes);
        return true;
    };
    auto upload = [&](int slot, const Matrix4x4f& m) {
        // The order of the tests matters: block matrices are done first, absent slots stop at the
        // location test, and the cache is asked only about a matrix that would really be sent.
        if (!store(slot, m.GetPtr(), 64) && location(slot) >= 0 && !cache.SameMatrix(slot, m.GetPtr()))
            UploadMatrix(location(slot), m);
    };

    if (location(kShaderInstanceMatMVP) >= 0)
    {
        // Bit 8 marks the combined matrix as stale. It is cleared only here, so if several
        // programs in a row do not read the matrix, the bit stays set and the product is made when
        // one finally does.
        if (s.dirtyMatrices & 8)
        {
            s.mvpMatrix = s.projectionMatrix * worldView;
            s.dirtyMatrices &= ~8u;
        }
        upload(kShaderInstanceMatMVP, s.mvpMatrix);
    }
    upload(kShaderInstanceMatMV, worldView);
    if (location(kShaderInstanceMatTransMV) >= 0)
    {
        Matrix4x4f t;
        TransposeMatrix4x4(&worldView, &t);
        upload(kShaderInstanceMatTransMV, t);
    }
    if (location(kShaderInstanceMatInvTransMV) >= 0)
    {
        // The scale goes in before the inversion, so the inverse transpose carries the reciprocal
        // factor: scaling by 0.5 here doubles the 3x3 part of the result.
        const Matrix4x4f scaled = ScaledForNormalization(worldView, normalization, scaleVector.w);
        Matrix4x4f inverse, t;
        InvertMatrix4x4_General3D(scaled.GetPtr(), inverse.GetPtr());
        TransposeMatrix4x4(&inverse, &t);
        upload(kShaderInstanceMatInvTransMV, t);
    }
    upload(kShaderInstanceMatM, world);
    if (location(kShaderInstanceMatInvM) >= 0)
    {
        const Matrix4x4f scaled = ScaledForNormalization(world, normalization, scaleVector.w);
        Matrix4x4f inverse;
        InvertMatrix4x4_General3D(scaled.GetPtr(), inverse.GetPtr());
        upload(kShaderInstanceMatInvM, inverse);
    }
    if (location(kShaderInstanceMatNormalMatrix) >= 0)
    {
        const Matrix4x4f m = ScaledForNormalization(worldView, normalization, scaleVector.w);
        // Picks the upper 3x3 out of the 4x4 column by column. Elements 3 and 7 are skipped
        // because they are the fourth row of the first two columns.
        const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        if (!store(kShaderInstanceMatNormalMatrix, m3, 36))
            DrawGL().glUniformMatrix3fv(location(kShaderInstanceMatNormalMatrix), 1, GL_FALSE, m3);
    }
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.vec[0];
    // A program may declare this vector with one to four components, and only that many floats are
    // sent. Any other size counts as not present.
    if (scale.gpuIndex >= 0 && scale.dim >= 1 && scale.dim <= 4)
        CachedUniform(cache, kShaderParamFloat, scale.gpuIndex, &scaleVector.x, scale.dim);
    // Most programs read no texture matrix: one test for all eight (all locations negative).
    int textureLocations = -1;
    // Starting from -1, the AND keeps its sign bit only while each location is negative. Seven
    // slots at -1 and one at 5 give 5, so the loop below runs.
    for (int i = 0; i < 8; ++i)
        textureLocations &= location(kShaderInstanceMatTexture0 + i);
    for (int i = 0; i < 8 && textureLocations >= 0; ++i)
    {
        const int slot = kShaderInstanceMatTexture0 + i;
        if (location(slot) < 0)
            continue;
        // A program can read more texture matrices than there are active units. The extra slots
        // get identity so that no matrix from an earlier draw stays in them.
        if (i >= s.textureCount)
        {
            upload(slot, Matrix4x4f::identity);
            continue;
        }
        const TextureUnitStateGLES& unit = s.textures[i];
        const Matrix4x4f unitMatrix(unit.textureMatrix);
        switch (unit.texGen)
        {
        case kTexGenEyeLinear: upload(slot, unitMatrix * worldView); break;
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
        {
            // The length of the world matrix's first column is the object's scale along x, taken
            // here as the scale of all three axes. A scale of 2 gives k = 0.5; a zero column gives
            // 1, which avoids a division by zero.
            const float w0 = world[0], w1 = world[1], w2 = world[2];
            const float length = std::sqrt(w0 * w0 + w1 * w1 + w2 * w2);
            const float k = length > 0.0f ? 1.0f / length : 1.0f;
            Matrix4x4f m = worldView;
            m.Scale(Vector3f(k, k, k));
            // The generated coordinates are directions, so the object's position must not shift
            // them.
            m.SetPosition(Vector3f(0, 0, 0));
            upload(slot, m);
            break;
        }
        case kTexGenDisabled:
        case kTexGenSphereMap:
        case kTexGenObject: upload(slot, unit.identityMatrix ? Matrix4x4f::identity : unitMatrix); break;
        default:
        {
            char message[48];
            std::snprintf(message, sizeof(message), "Unknown TexGen mode %d", unit.texGen);
            ErrorString(message);
            // Identity rather than a matrix meant for another mode.
            upload(slot, Matrix4x4f::identity);
            break;
        }
        }
    }
}

// Must run after all state for the draw is set and before the GL draw call. The steps depend on
// each other: values are stored first, then a program is applied that reads them, then the
// matrices and overrides go to that program.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    PrepareFramebuffer(false);
    DeviceStateGLES20& s = m_State;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    // The low two bits mark the world-view product as stale. Bit 8 is left alone, since the
    // combined matrix is rebuilt separately and only on demand.
    if (s.dirtyMatrices & 3)
    {
        s.worldViewMatrix = values.GetMatrixParam(kShaderMatView) * s.worldMatrix;
        s.dirtyMatrices &= ~3u;
    }
    if (s.lighting)
    {
        values.SetVectorParam(kShaderVecFFMatEmission, Vector4f(s.matEmission[0], s.matEmission[1], s.matEmission[2], s.matEmission[3]));
        values.SetVectorParam(kShaderVecFFMatAmbient, Vector4f(s.matAmbient[0], s.matAmbient[1], s.matAmbient[2], s.matAmbient[3]));
        values.SetVectorParam(kShaderVecFFMatDiffuse, Vector4f(s.matDiffuse[0], s.matDiffuse[1], s.matDiffuse[2], s.matDiffuse[3]));
        values.SetVectorParam(kShaderVecFFMatSpecular, Vector4f(s.matSpecular[0], s.matSpecular[1], s.matSpecular[2], s.matSpecular[3]));
        values.SetVectorParam(kShaderVecFFMatShininess, Vector4f(s.matShininess, s.matShininess, s.matShininess, s.matShininess));
    }
    const GfxFogParams& fog = m_FogParams;
    if (fog.mode > kFogDisabled)
    {
        values.SetVectorParam(kShaderVecFFFogColor, Vector4f(fog.color[0], fog.color[1], fog.color[2], fog.color[3]));
        const float d = fog.end - fog.start;
        // The range is inverted only for linear fog, and a start and end closer than 0.0001 give 0
        // rather than a huge or infinite factor.
        const float c = fog.mode == kFogLinear && std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        const bool linear = fog.mode == kFogLinear;
        // For linear fog the last two components form a line over distance. With start 10 and end
        // 60, c is 0.02 and they become -0.02 and 1.2, which yields 1 at distance 10 and 0 at
        // distance 60.
        values.SetVectorParam(kShaderVecFFFogParams, Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f,
                                                              linear ? -c : 0.0f, linear ? fog.end * c : 0.0f));
    }
    values.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(s.alphaValue, s.alphaValue, s.alphaValue, s.alphaValue));

    const BuiltinShaderParamIndices* indices = nullptr;
    UniformCacheGLES* cache = nullptr;
    const GpuProgramParameters* params = nullptr;
    // Both the program and its parameters must be set to take this path; otherwise a
    // fixed-function program is generated from the state. Each branch fills indices, cache and
    // params, so the code after it can use them without a test.
    if (s.program != nullptr && s.programParams != nullptr)
    {
        GlslGpuProgramGLES* program = const_cast<GlslGpuProgramGLES*>(s.program);
        // The fog mode returned tells which variant was applied. Each has its own uniform cache,
        // and using another variant's cache would skip uploads that this one still needs.
        const FogMode fogMode = program->ApplyGpuProgramGLES(*s.programParams, s.programValues.data());
        indices = &s.programParams->GetBuiltinParams();
        cache = &program->GetUniformCache(fogMode);
        params = s.programParams;
    }
    else
    {
        // Colours are values rather than part of the program, so they go into the built-in values
        // before the program is applied below and reads them.
        values.SetVectorParam(kShaderVecFFColor, Vector4f(s.color[0], s.color[1], s.color[2], s.color[3]));
        for (int i = 0; i < std::min(s.textureCount, 8); ++i)
        {
            const float* c = s.textures[i].color;
            values.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, Vector4f(c[0], c[1], c[2], c[3]));
        }
        FfpState key;
        gles::ComputeFFPState(s, fog, key);
        FfpGpuProgramGLES& program = FindFixedFunctionProgram(key);
        // The block sizes are made known to the buffer store before the program is applied with
        // it.
        if (m_ConstantBuffers != nullptr)
            for (const GpuProgramParameters::ConstantBuffer& block : program.GetParams().GetConstantBuffers())
                m_ConstantBuffers->SetCBInfo(block.name, block.size);
        program.ApplyGpuProgramGLES(values, m_ConstantBuffers.get());
        indices = &program.GetParams().GetBuiltinParams();
        cache = &program.GetUniformCache();
        params = &program.GetParams();
    }
    SetBuiltinParamIndices(kShaderVertex, indices);
    // With 0 or all bits set as the active program there is nothing to receive the matrices, so
    // they are left out.
    if (s.activeProgram != 0 && s.activeProgram != ~GLuint(0))
        ApplyBuiltinMatrices(*indices, *cache, params);
    SetValuesFunctorGLES functor(*this, *cache);
    // Material overrides come after the built-in values so that they win where both set the same
    // parameter.
    ApplyMaterialPropertyBlockValuesES(functor, params, m_MaterialProperties);
    // Has to be last: matrices and overrides may both have written to block shadows, and this is
    // what sends them.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->UpdateBuffers();
}

// ---- Immediate mode --------------------------------------------------------------------------------------

namespace
{
const int kImmediateQuads = 2048;
const int kImmediateQuadBufferBytes = 12288; // 1,024 quads
} // namespace

ImmediateModeGLES20::ImmediateModeGLES20()
{
    std::memset(&current, 0, sizeof(current));
    quadIndices.resize(size_t(kImmediateQuads) * 6);
    // Each quad becomes two triangles sharing its first and third corners. Quad 1 starts at vertex
    // 4 and gives 5, 6, 4 and 6, 7, 4. The highest index is 8191, well within 16 bits.
    for (int q = 0; q < kImmediateQuads; ++q)
    {
        const uint16_t v = uint16_t(q * 4);
        const uint16_t pattern[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
        std::copy(pattern, pattern + 6, quadIndices.begin() + q * 6);
    }
}

// Drops the index buffer and any half-gathered batch; ImmediateEnd makes the buffer again when
// quads are next drawn. Does nothing if immediate mode was never set up.
void GfxDeviceGLES20::InvalidateImmediate()
{
    if (!m_Immediate)
        return;
    ImmediateModeGLES20& imm = *m_Immediate;
    if (imm.quadIndexBuffer != 0 && gles::gGL != nullptr)
    {
        // The tag bit keeps a GL name from being mistaken for a real address in the memory
        // tracking. It must match the value used at registration in ImmediateEnd.
        register_external_gfx_deallocation(reinterpret_cast<void*>(uintptr_t(0x4000000000000000ull) | imm.quadIndexBuffer),
                                           __FILE__, __LINE__);
        DrawGL().glDeleteBuffers(1, &imm.quadIndexBuffer);
        ForgetVertexInputBindingsGLES20();
    }
    imm.quadIndexBuffer = 0;
    imm.vertices.clear();
    std::memset(&imm.current, 0, sizeof(imm.current));
}

void GfxDeviceGLES20::ImmediateBegin(GfxPrimitiveType type)
{
    m_Immediate->primitive = type;
    m_Immediate->vertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeGLES20& imm = *m_Immediate;
    const size_t n = imm.vertices.size();
    // Long batches are split, but only between whole primitives. Quads split at 2044 vertices;
    // triangles go on to 2046, the next multiple of 3. The current colour, normal and coordinates
    // survive the split.
    if (n >= 2044 && n % (imm.primitive == kPrimitiveTriangles ? 3 : 4) == 0)
    {
        const GfxPrimitiveType primitive = imm.primitive;
        ImmediateEnd();
        ImmediateBegin(primitive);
    }
    imm.current.vertex[0] = x;
    imm.current.vertex[1] = y;
    imm.current.vertex[2] = z;
    // The whole current vertex is copied, so attributes must be set before the position, and they
    // carry over to later vertices until changed.
    imm.vertices.push_back(imm.current);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    float* n = m_Immediate->current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        const float c = in[i];
        // Clamps to 0..1 and then cuts off the fraction, so 0.5 becomes 127 and only 1.0 or more
        // reaches 255.
        m_Immediate->current.color[i] = c < 0.0f ? 0 : c > 1.0f ? 255 : uint8_t(c * 255.0f);
    }
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* t : m_Immediate->current.texCoords)
    {
        t[0] = x;
        t[1] = y;
        t[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // The unsigned comparison also rejects negative units, which turn into very large numbers.
    if (unsigned(unit) >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* t = m_Immediate->current.texCoords[unit];
    t[0] = x;
    t[1] = y;
    t[2] = z;
}

bool GfxDeviceGLES20::PlaceImmediateVertices(const void* vertices, size_t bytes, int, GLuint& buffer,
                                             const uint8_t*& base)
{
    void* memory = LockSharedBufferGLES20(GL_ARRAY_BUFFER, bytes, false);
    if (memory == nullptr)
        return false;
    std::memcpy(memory, vertices, bytes);
    buffer = UnlockSharedBufferGLES20(0, false);
    // Buffer name 0 means the data lives in client memory, so attribute pointers start from the
    // real address. With a real buffer they are offsets, so the base is null.
    base = buffer == 0 ? static_cast<const uint8_t*>(memory) : nullptr;
    return true;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    ImmediateModeGLES20& imm = *m_Immediate;
    const int n = int(imm.vertices.size());
    if (n == 0)
        return;
    // The attributes below are set directly in GL, behind the cache's back. It is invalidated here
    // and again at the end so that neither side trusts stale bindings.
    InvalidateVertexInputCacheGLES20();
    const size_t bytes = size_t(n) * sizeof(ImmediateVertexGLES20);
    const bool quads = imm.primitive == kPrimitiveQuads;
    // Built once, at the first quad batch. Its 12288 bytes hold 6 two-byte indices for each of
    // 1,024 quads, or 4096 vertices; ImmediateVertex ends a quad batch at 2044.
    if (quads && imm.quadIndexBuffer == 0)
    {
        DrawGL().glGenBuffers(1, &imm.quadIndexBuffer);
        DrawGL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, imm.quadIndexBuffer);
        DrawGL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, kImmediateQuadBufferBytes, imm.quadIndices.data(), GL_STATIC_DRAW);
        register_external_gfx_allocation(reinterpret_cast<void*>(uintptr_t(0x4000000000000000ull) | imm.quadIndexBuffer),
                                         kImmediateQuadBufferBytes, imm.quadIndexBuffer, __FILE__, __LINE__);
        DrawGL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    GLuint vertexBuffer = 0;
    const uint8_t* base = nullptr;
    // With no memory for the vertices the batch is dropped, so that it does not leak into the next
    // one.
    if (!PlaceImmediateVertices(imm.vertices.data(), bytes, n, vertexBuffer, base))
    {
        imm.vertices.clear();
        return;
    }
    // The vertex buffer must be bound before the pointers are set, because GL ties each pointer to
    // the buffer bound at that moment.
    DrawGL().glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    DrawGL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? imm.quadIndexBuffer : 0);
    const GLsizei stride = GLsizei(sizeof(ImmediateVertexGLES20));
    DrawGL().glEnableVertexAttribArray(0);
    DrawGL().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + 0);
    DrawGL().glEnableVertexAttribArray(2);
    DrawGL().glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    DrawGL().glEnableVertexAttribArray(1);
    DrawGL().glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    const int sets = std::min(gGraphicsCaps.maxTexUnits, 8);
    for (int i = 0; i < sets; ++i)
    {
        // Coordinate sets start at attribute 3 and must stay below the context's limit. With 8
        // attributes, sets 0 to 4 are sent and the loop stops at set 5.
        if (3 + i >= gGraphicsCaps.gles.maxAttributes)
            break;
        DrawGL().glEnableVertexAttribArray(GLuint(3 + i));
        DrawGL().glVertexAttribPointer(GLuint(3 + i), 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * i);
    }
    // Immediate geometry always carries colours.
    m_State.vertexDataHasColors = true;
    // Topology and the colour flag belong in the state before BeforeDrawCall, which derives the
    // fixed-function key from it.
    gles::SetDrawCallTopology(m_State, imm.primitive);
    BeforeDrawCall(true);
    int primitives = -1;
    switch (imm.primitive)
    {
    case kPrimitiveTriangles:
        DrawGL().glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        DrawGL().glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        // Four vertices make six indices, so n / 2 triangles of three indices each: 8 vertices
        // give 12 indices and 4 triangles.
        DrawGL().glDrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        DrawGL().glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default: break;
    }
    // Unknown primitive types draw nothing and keep -1, so they stay out of the statistics, as
    // does a strip of a single vertex.
    if (primitives >= 0)
        m_Stats.AddDrawCall(primitives, n);
    ImmediateVerticesDrawn();
    DrawGL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    DrawGL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    InvalidateVertexInputCacheGLES20();
    imm.vertices.clear();
}
