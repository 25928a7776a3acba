// Batched meshes on the OpenGL ES 3 and 2 devices (Mesa's software renderer, headless): two small quads
// sharing one material under one light, one of them lacking a channel the shader reads, drawn in one
// frame and compared with each drawn alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
using namespace litpictures;

const int kBatchPictureSize = 64;

// Vertex colour × the material's colour.
const char* const kVertexColourProgram300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out mediump vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
in mediump vec4 colour;
out mediump vec4 fragColor;
void main() { fragColor = colour * _Color; }
#endif
)";
const char* const kVertexColourProgram100 = R"(
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying mediump vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
varying mediump vec4 colour;
void main() { gl_FragColor = colour * _Color; }
#endif
)";

std::string VertexColourShader()
{
    return std::string("Shader \"Test/BatchedVertexColour\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                       "SubShader { Pass { Cull Off\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES") +
           kVertexColourProgram100 + "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kVertexColourProgram300 +
           "\" }\n} } } }";
}

// The channel the second quad goes without, the shader both draw with, and whether they still share a batch.
struct MissingChannel
{
    const char* name;
    unsigned channel;
    bool vertexColourShader;
    bool batched;
};

// Colours a mesh lacks are white for a shader that reads them, batched or alone: those two still batch.
const MissingChannel kMissingChannels[] = {
    {"Nothing", 0, false, true},
    {"Uvs", kVertexChannelMaskTexCoord0, false, false},
    {"Normals", kVertexChannelMaskNormal, false, false},
    {"Colours", kVertexChannelMaskColor, true, true},
};

const ColorRGBAf kBatchBackground(0.0f, 0.0f, 0.25f, 1.0f);

bool IsBackground(const uint8_t* pixel)
{
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == ToByteValue(kBatchBackground.b);
}

class BatchedMeshPictures : public PictureFixture, public ::testing::WithParamInterface<MissingChannel>
{
protected:
    virtual int Generation() const { return 3; }

    void SetUp() override { SetUpLitScene(Generation(), kBatchPictureSize); }

    void TearDown() override { TearDownLitScene(); }

    // The unit quad with normals, uvs and colours, less the channels of `drop`.
    Mesh* MakeQuad(unsigned drop)
    {
        Mesh* mesh = Create<Mesh>();
        FillQuadMesh(*mesh, (drop & kVertexChannelMaskNormal) == 0);
        if (!(drop & kVertexChannelMaskTexCoord0))
        {
            const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
            mesh->SetUv(0, uv, 4);
        }
        if (!(drop & kVertexChannelMaskColor))
        {
            const ColorRGBA32 colours[4] = {ColorRGBA32(255, 128, 64, 255), ColorRGBA32(64, 255, 128, 255),
                                            ColorRGBA32(128, 64, 255, 255), ColorRGBA32(255, 255, 64, 255)};
            mesh->SetColors(colours, 4);
        }
        return mesh;
    }

    picture::Image RenderFrame() { return RenderLitFrame(*m_Device, kBatchPictureSize); }

    // Both quads in one frame, then each alone (the other switched off). The quads are lit by the sun
    // through the built-in diffuse shader, or coloured by their vertices.
    void ExpectBatchedAsAlone()
    {
        const MissingChannel& missing = GetParam();
        MakePictureCamera(kBatchBackground)->SetRenderingPath(1);
        MakeSun(Vector3f(0.0f, -0.8660254f, 0.5f), ColorRGBAf(0.5f, 0.4f, 0.3f, 1.0f));
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(missing.vertexColourShader ? VertexColourShader()
                                                           : builtinshaders::GetDiffuseShaderText());
        ASSERT_NE(nullptr, shader->GetRuntimeShader());
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
        // The full quad heads the run, as a cube batched before a floor does.
        MeshRenderer* left = MakeMeshObject("Full", MakeQuad(0), Vector3f(-0.5f, 0, 0), 0.8f, material);
        MeshRenderer* right =
            MakeMeshObject("Lacking", MakeQuad(missing.channel), Vector3f(0.5f, 0, 0), 0.8f, material);

        const picture::Image both = RenderFrame();
        EXPECT_EQ(missing.batched ? 1 : 0, m_Device->GetFrameStats().GetDrawStats().batches) << missing.name;
        right->GetGameObject().Deactivate(Velto::kNormalDeactivate);
        const picture::Image leftAlone = RenderFrame();
        right->GetGameObject().Activate();
        left->GetGameObject().Deactivate(Velto::kNormalDeactivate);
        const picture::Image rightAlone = RenderFrame();
        // The lacking quad is drawn at all (without normals the lit shader draws it black).
        EXPECT_FALSE(IsBackground(rightAlone.At(48, 32))) << missing.name;

        // The quads do not overlap: alone, the left picture where it has its quad, else the right one.
        picture::Image alone(kBatchPictureSize, kBatchPictureSize);
        int worst = 0;
        for (int y = 0; y < kBatchPictureSize; ++y)
            for (int x = 0; x < kBatchPictureSize; ++x)
            {
                const uint8_t* expected = IsBackground(leftAlone.At(x, y)) ? rightAlone.At(x, y) : leftAlone.At(x, y);
                std::copy(expected, expected + 4, alone.rgba.data() + size_t(y * kBatchPictureSize + x) * 4);
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(both.At(x, y)[c]) - int(expected[c])));
            }
        const std::string name = std::string(Generation() == 3 ? "es3" : "es2") + "-batched-missing-" + missing.name;
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", both);
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-alone.png", alone);
        EXPECT_LE(worst, 3) << missing.name << ": the largest difference per channel from the quads drawn alone";
    }
};

} // namespace

TEST_P(BatchedMeshPictures, EachQuadLooksAsItDoesDrawnAlone)
{
    ExpectBatchedAsAlone();
}

// The OpenGL ES 2 suite's names start with GLES20, so the run held to OpenGL ES 2.0 picks them up.
class GLES20BatchedMeshPictures : public BatchedMeshPictures
{
protected:
    int Generation() const override { return 2; }
};

TEST_P(GLES20BatchedMeshPictures, EachQuadLooksAsItDoesDrawnAlone)
{
    ExpectBatchedAsAlone();
}

namespace
{
std::string MissingChannelName(const ::testing::TestParamInfo<MissingChannel>& info)
{
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(EachChannel, BatchedMeshPictures, ::testing::ValuesIn(kMissingChannels), MissingChannelName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20BatchedMeshPictures, ::testing::ValuesIn(kMissingChannels), MissingChannelName);
