// TransformFeedbackSkinningGLES30: GPU skinning on OpenGL ES 3.0. The unskinned vertices with their
// bone weights and indices sit in a GL buffer; a generated vertex shader blends the bone palette (plain
// uniforms, a uniform buffer or a float texture, whichever the bone count and the hardware allow) and
// transform feedback captures position, normal and tangent straight into the mesh's vertex buffer.
// Requests of a frame run together, grouped by shader, when the frame's last one arrives.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GPUSkinningInfo.h"

class DataBufferGLES30;

// The bone palette's storage: three vec4 rows per bone.
class TFMethod
{
public:
    enum Kind
    {
        kUniformArray = 0,
        kUniformBuffer = 1,
        kTexture = 2
    };
    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    virtual float* MapBoneBuffer(int floatCount) = 0;
    virtual void UnmapBoneBuffer() = 0;
    virtual void BindForRendering(GLint locationOrBlock) = 0;
    virtual void DoneRendering() = 0;
    virtual bool IsBoneCountSupported(int boneCount) const = 0;
    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

struct TFShader
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint bonesLocation = -1; // the uniform's location, or the uniform block's index
    GLint attributes[5] = {-1, -1, -1, -1, -1};
    void Release();
};

class TransformFeedbackSkinningInfo : public GPUSkinningInfo
{
public:
    TransformFeedbackSkinningInfo() = default;
    ~TransformFeedbackSkinningInfo() override;

    void UpdateSourceData(const void* vertices, const BoneInfluence* influences, bool dirty) override;
    void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) override;
    void SkinMesh(bool lastThisFrame) override;

    // Runs every pending request.
    static void Flush();
    // Releases every cached shader and the shared fragment shader (the device is going).
    static void CleanupTransformFeedbackShaders();
    static size_t GetCachedShaderCount();

    // The record's size in 4-byte words: the source vertex, then the influences.
    int GetVertexSize() const;
    // For tests.
    const TFMethod* GetMethod() const { return m_Method; }
    uint32_t GetBoneCount() const { return m_BoneCount; }
    GLuint GetVertexArray() const { return m_VertexArray; }
    GLuint GetSourceBuffer() const { return m_SourceBuffer; }
    const TFShader* GetShader() const { return m_Shader; }

private:
    bool EnsureBuffer();
    void DoBoneMatrixUpload(int boneCount, const Matrix4x4f* poses);
    void PrepareVAOAndShader();
    void DoTFSkinning();

    GLuint m_SourceBuffer = 0;
    int m_SourceBufferSize = 0;
    TFMethod* m_Method = nullptr;
    uint32_t m_BoneCount = 0;
    GLuint m_VertexArray = 0;
    GLuint m_TransformFeedback = 0;
    const TFShader* m_Shader = nullptr;
};

// The cache key of a shader layout, in 64 bits so that no bone count shares another's key.
uint64_t TransformFeedbackShaderKey(uint32_t channelMap, uint32_t bonesPerVertex, int methodKind, uint32_t boneCount);
// The generated vertex shader of a layout.
std::string BuildTransformFeedbackVertexSource(uint32_t channelMap, uint32_t bonesPerVertex, int methodKind,
                                               uint32_t boneCount);
extern const char* const kTransformFeedbackFragmentSource;
