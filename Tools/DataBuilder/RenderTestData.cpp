// The render-test recipe: the picture scenes written as level files over one shared asset file.
#include "Tools/DataBuilder/RenderTestData.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

// Describes nine small picture scenes, each in a level file of its own, over one shared asset
// file. The quad mesh and the two unlit shaders are made first, then the scene list is walked by
// index and each file gets its cameras and what they look at. The sprite, particle and lightmap
// scenes add their own shaders to the shared file, while materials stay in the level files.
// Colours, texels and placements come from functions without state, so the same values can be
// worked out again when a picture is checked.
const char* const kRenderTestAssetsFile = "rendertest.assets";

namespace
{
// The programs' stages; the device compiles each with its stage's define in front.
const char* const kVertex100 = "attribute vec4 _glesVertex;\n"
                               "uniform mat4 glstate_matrix_mvp;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
// Fragment shaders in GLSL ES have no default precision for floats, so the uniform must state one.
const char* const kFragment100 = "uniform mediump vec4 _Color;\n"
                                 "void main() { gl_FragColor = _Color; }\n";
// Same work as the 1.00 stage, but ES 3.00 uses `in` where 1.00 has `attribute`.
const char* const kVertex300 = "in vec4 _glesVertex;\n"
                               "uniform mat4 glstate_matrix_mvp;\n"
                               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
// ES 3.00 has no gl_FragColor, so the stage declares an output of its own.
const char* const kFragment300 = "uniform mediump vec4 _Color;\n"
                                 "out mediump vec4 fragColor;\n"
                                 "void main() { fragColor = _Color; }\n";

// Both stages in one text, split by the stage defines as the shader's sub-programs hold them.
std::string RecipeProgram(int glslVersion)
{
    // Any version other than 300 gives the ES 1.00 text, which may go without a version line. For
    // 300 the directive must stand before everything else in the program, so it precedes the first
    // stage guard.
    const bool es3 = glslVersion == 300;
    return std::string(es3 ? "#version 300 es\n" : "") + "#ifdef VERTEX\n" + (es3 ? kVertex300 : kVertex100) +
           "#endif\n#ifdef FRAGMENT\n" + (es3 ? kFragment300 : kFragment100) + "#endif\n";
}

// Produces and names an object without placing it in a file; the caller adds it. Shaders are made
// with an empty name, because parsing their text sets it.
template<class T>
T* MakeRecipeObject(const char* name)
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    object->SetName(name);
    return object;
}

// A root game object with its transform at `position`, both in `file`.
Transform& AddRecipeRoot(DataFileBuilder& builder, const char* file, const char* name, const Vector3f& position)
{
    Velto::GameObject* gameObject = MakeRecipeObject<Velto::GameObject>(name);
    Transform* transform = MakeRecipeObject<Transform>("");
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    // The object is activated before it is added, as scene objects are stored active.
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    return *transform;
}

// Resets the component before attaching and returning it, so what the caller sets through the
// reference is kept. The component is already in the file's list by then, which works only because
// objects are written after the recipe has run.
template<class T>
T& AddRecipeComponent(DataFileBuilder& builder, const char* file, Transform& transform)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return *component;
}

// An orthographic camera of size 1 at z = -5 looking down +z, clearing to `background`.
Camera& AddRecipeCamera(DataFileBuilder& builder, const char* file, const Rectf& viewport, const ColorRGBAf& background)
{
    // With the camera at z = -5, quads at z = 0 and z = 1 are 5 and 6 units away, well between the
    // near plane at 0.3 and the far plane at 100.
    Transform& transform = AddRecipeRoot(builder, file, "Camera", Vector3f(0, 0, -5));
    Camera& camera = AddRecipeComponent<Camera>(builder, file, transform);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetNear(0.3f);
    camera.SetFar(100.0f);
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(background);
    camera.SetNormalizedViewportRect(viewport);
    return camera;
}

// The objects shared by the quad scenes. All three must be set before the first AddRecipeQuad
// call, which passes them on without a check.
struct RecipeAssets
{
    Mesh* quad;
    Shader* opaque;
    Shader* transparent;
};

// A quad of one colour at `position`, scaled by `scale`, with a material of its own in the scene file.
void AddRecipeQuad(DataFileBuilder& builder, const char* file, const RecipeAssets& assets, const ColorRGBAf& colour,
             const Vector3f& position, float scale, bool transparent)
{
    Transform& transform = AddRecipeRoot(builder, file, "Quad", position);
    transform.SetLocalScaleOnCompareWithoutNotification(Vector3f(scale, scale, scale));
    AddRecipeComponent<MeshFilter>(builder, file, transform).SetSharedMesh(assets.quad);
    // A new material for every quad, since the colour lives in the material and two quads in a
    // scene differ in it. The name tells only the shader kind, so several materials may share one.
    Velto::Material* material = MakeRecipeObject<Velto::Material>(transparent ? "Unlit Transparent" : "Unlit Opaque");
    material->SetShader(transparent ? assets.transparent : assets.opaque);
    material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
    builder.AddObject(file, *material);
    MeshRenderer& renderer = AddRecipeComponent<MeshRenderer>(builder, file, transform);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
}

// The tinted sprite: its texture, the sprite (one quad over the whole texture, UVs computed on load) and
// the default sprite shader in the shared assets; the renderer and its material in the scene file.
void AddRecipeSprite(DataFileBuilder& builder, const char* file)
{
    Texture2D* texture = MakeRecipeObject<Texture2D>("Sprite Texels");
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
    // Texels are four bytes each, stored row by row: texel (2, 1) starts at byte (1 * 4 + 2) * 4 =
    // 24. The texture is made without further mip levels to fill.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            GetRenderTestSpriteTexel(x, y, texture->GetRawImageData() + (y * 4 + x) * 4);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    builder.AddObject(kRenderTestAssetsFile, *texture);

    const float ppu = 4.0f;
    Sprite* sprite = MakeRecipeObject<Sprite>("Tinted");
    // Four pixels at four pixels per unit give a sprite one unit wide, which is why the vertices
    // below run from -0.5 to 0.5.
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    sprite->m_PixelsToUnits = ppu;
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texture;
    rd.textureRect = Rectf(0, 0, 4, 4);
    // Asks for the texture coordinates to be worked out from the positions, so the zero
    // coordinates in the vertices are placeholders.
    rd.settingsRaw = kSpriteGenerateUVs;
    // Scale and offset for x, then for y, in texels: -0.5 * 4 + 2 = 0 and 0.5 * 4 + 2 = 4, the two
    // edges of the texture rectangle. Changing the pixels per unit or the rectangle means changing
    // these too.
    rd.uvTransform = Vector4f(ppu, 2.0f, ppu, 2.0f);
    rd.vertices = {SpriteVertex{{-0.5f, -0.5f, 0}, {0, 0}}, SpriteVertex{{0.5f, -0.5f, 0}, {0, 0}},
                   SpriteVertex{{0.5f, 0.5f, 0}, {0, 0}}, SpriteVertex{{-0.5f, 0.5f, 0}, {0, 0}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, wound clockwise as seen from
    // the camera.
    rd.indices = {0, 2, 1, 0, 3, 2};
    builder.AddObject(kRenderTestAssetsFile, *sprite);

    Shader* shader = MakeRecipeObject<Shader>("");
    shader->SetShaderScript(builtinshaders::GetSpriteShaderText());
    builder.AddObject(kRenderTestAssetsFile, *shader);

    Transform& transform = AddRecipeRoot(builder, file, "Sprite", Vector3f(0, 0, 0));
    Velto::Material* material = MakeRecipeObject<Velto::Material>("Sprite Material");
    material->SetShader(shader);
    builder.AddObject(file, *material);
    SpriteRenderer& renderer = AddRecipeComponent<SpriteRenderer>(builder, file, transform);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
    // The renderer refers to the sprite and the sprite to its texture, so the texture reaches the
    // picture through the sprite and is not set on the material here.
    renderer.SetSprite(sprite);
    renderer.SetColor(GetRenderTestSpriteTint());
}

// The lightmapped scene: two lightmaps and the built-in diffuse shader in the shared assets; the level's
// scene and lightmap settings, a forward-path camera and two quads with lightmap indices and tilings in
// the scene file.
void AddRecipeLightmappedScene(DataFileBuilder& builder, const char* file)
{
    // Sized in advance because the slot is the link: a quad with lightmap index 1 uses
    // lightmaps[1].
    std::vector<LightmapData> lightmaps(2);
    for (int index = 0; index < 2; ++index)
    {
        Texture2D* texture = MakeRecipeObject<Texture2D>(index == 0 ? "Lightmap 0" : "Lightmap 1");
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
        // The same row layout as the sprite's texels with a width of 8: texel (5, 2) starts at
        // byte (2 * 8 + 5) * 4 = 84.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                GetRenderTestLightmapTexel(index, x, y, texture->GetRawImageData() + (y * 8 + x) * 4);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        builder.AddObject(kRenderTestAssetsFile, *texture);
        lightmaps[size_t(index)].m_Lightmap = PPtr<Object>(texture);
    }

    // The unit quad facing the camera (the lit passes cull back faces), with its second UV set over the
    // unit square.
    Mesh* mesh = MakeRecipeObject<Mesh>("Lightmapped Quad");
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    // The normals point to -z, towards the camera, and must agree with the winding of the indices
    // below.
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    mesh->SetVertices(corners, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uv, 4);
    // The second set repeats the first, so a quad's lightmap area is decided by its tiling alone.
    mesh->SetUv(1, uv, 4);
    mesh->SetSubMeshCount(1);
    // Clockwise from the camera's side. The reverse order, as BuildQuadMesh uses it, would turn
    // the faces away and the lit passes would cull them.
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    // Comes last, once the vertices and the submesh's indices are in place, so the bounds cover
    // the finished quad.
    mesh->RecalculateBounds();
    builder.AddObject(kRenderTestAssetsFile, *mesh);

    Shader* diffuse = MakeRecipeObject<Shader>("");
    diffuse->SetShaderScript(builtinshaders::GetDiffuseShaderText());
    builder.AddObject(kRenderTestAssetsFile, *diffuse);
    // A white base texture of its own, so the picture does not depend on the built-in textures.
    Texture2D* white = MakeRecipeObject<Texture2D>("White");
    white->InitTexture(1, 1, kTexFormatRGBA32, 0, 1);
    // One texel of four bytes, all at full value; as a base texture it leaves the lightmap's
    // colour unchanged.
    std::fill_n(white->GetRawImageData(), 4, uint8_t(255));
    builder.AddObject(kRenderTestAssetsFile, *white);

    SceneSettings* scene = MakeRecipeObject<SceneSettings>("");
    builder.AddObject(file, *scene);
    LightmapSettings* settings = MakeRecipeObject<LightmapSettings>("");
    // The list is complete by now, with both texture references filled in by the loop above.
    settings->SetLightmaps(lightmaps);
    settings->SetLightmapsMode(LightmapSettings::kSingleLightmapsMode);
    builder.AddObject(file, *settings);

    AddRecipeCamera(builder, file, Rectf(0, 0, 1, 1), GetRenderTestBackground()).SetRenderingPath(1);
    for (int index = 0; index < 2; ++index)
    {
        Transform& transform = AddRecipeRoot(builder, file, "Lightmapped Quad", GetRenderTestLightmappedQuadPosition(index));
        // Scaled to 0.8 and centred at x = -0.5 and 0.5, the quads span -0.9 to -0.1 and 0.1 to
        // 0.9, so background shows between them.
        transform.SetLocalScaleOnCompareWithoutNotification(Vector3f(0.8f, 0.8f, 0.8f));
        AddRecipeComponent<MeshFilter>(builder, file, transform).SetSharedMesh(mesh);
        Velto::Material* material = MakeRecipeObject<Velto::Material>("Lightmapped Diffuse");
        material->SetShader(diffuse);
        material->SetTexture(Tintforge::FastPropertyName("_MainTex"), white);
        builder.AddObject(file, *material);
        MeshRenderer& renderer = AddRecipeComponent<MeshRenderer>(builder, file, transform);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
        // The index picks the lightmap and the tiling below picks the part of it. Mesh, shader and
        // base texture are the same for both quads, so these two values are what make their
        // colours differ.
        renderer.SetLightmapIndexIntNoDirty(index);
        renderer.SetLightmapST(GetRenderTestLightmapST(index));
    }
}

// Called once for each variant before any scene uses it. The shader goes into the shared file so
// that materials in several level files can refer to the same one.
Shader* AddRecipeShader(DataFileBuilder& builder, bool transparent)
{
    Shader* shader = MakeRecipeObject<Shader>("");
    // Parsing gives the shader its name; the stored form is marked baked.
    shader->SetShaderScript(GetRenderTestShaderText(transparent));
    builder.AddObject(kRenderTestAssetsFile, *shader);
    return shader;
}
} // namespace

// The position in this list is the scene's number. DescribeRenderTestScenes fills the files by
// fixed index, so inserting or moving an entry would put contents under the wrong name; a new
// scene belongs at the end with a matching block there. The list is built at the first call and
// later calls return the same one.
const std::vector<RenderTestScene>& GetRenderTestScenes()
{
    static const std::vector<RenderTestScene> s_Scenes = {
        {"rendertest0", "background"},       {"rendertest1", "unit quad"}, {"rendertest2", "depth far first"},
        {"rendertest3", "depth near first"}, {"rendertest4", "blend"},     {"rendertest5", "half cameras"},
        {"rendertest6", "tinted sprite"},
        {"rendertest7", "particle billboards"}, {"rendertest8", "lightmapped quads"}};
    return s_Scenes;
}

// Gives a single stage without the guards that RecipeProgram puts round it. Any stage name other
// than "VERTEX" gives the fragment stage, and any version other than 300 gives the ES 1.00 text.
// The version line is added here because the stage texts do not carry it.
std::string GetRenderTestProgramStage(int glslVersion, const char* stage)
{
    const bool vertex = std::string(stage) == "VERTEX";
    if (glslVersion == 300)
        return std::string("#version 300 es\n") + (vertex ? kVertex300 : kFragment300);
    return vertex ? kVertex100 : kFragment100;
}

// Puts a complete shader together from the tags, the render state and one sub-program for each
// GLSL version. The two variants differ in name, queue, depth writing and blending; their programs
// are identical, so a difference between their pictures comes from state.
std::string GetRenderTestShaderText(bool transparent)
{
    const std::string tags = transparent ? "Tags { \"Queue\"=\"Transparent\" }" : "Tags { \"Queue\"=\"Geometry\" }";
    // The transparent variant does not write depth, so quads do not block one another and the
    // result depends on drawing far to near. The opaque variant adds nothing and keeps the default
    // depth state.
    const std::string state = transparent ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" : "";
    // Culling is off, so the unit quad shows whichever way its triangles are wound.
    return std::string("Shader \"Test/Unlit") + (transparent ? "Transparent" : "Opaque") +
           "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\nSubShader { " + tags + " Pass { Cull Off " + state +
           "\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES\n" + RecipeProgram(100) +
           "\" }\n  SubProgram \"gles3 \" { \"!!GLES3\n" + RecipeProgram(300) + "\" }\n} } } }";
}

// Gives each texel of the 4 x 4 sprite a colour that tells its column and row, so flips and shifts
// show up. Red runs 40, 100, 160, 220 with x and green 250, 200, 150, 100 with y. Both coordinates
// must stay within 0 to 3: at x = 4 red would be 280 and wrap to 24 in a byte.
void GetRenderTestSpriteTexel(int x, int y, uint8_t out[4])
{
    out[0] = uint8_t(40 + 60 * x);
    out[1] = uint8_t(250 - 50 * y);
    out[2] = uint8_t((x + y) % 2 == 0 ? 200 : 80);
    out[3] = 255;
}

// Each colour channel has its own factor, so mixed-up channels are noticeable. As a multiplier it
// turns texel (0, 0), which is 40, 250, 200, into 40, 125, 150.
ColorRGBAf GetRenderTestSpriteTint()
{
    return ColorRGBAf(1.0f, 0.5f, 0.75f, 1.0f);
}

// Builds an unlit shader that passes each vertex's colour straight through, so a particle's start
// colour is what gets drawn. Like the quad shaders it holds an ES 1.00 and an ES 3.00 sub-program,
// each with both stages.
std::string GetRenderTestParticleShaderText()
{
    const char* const vertex100 = "attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
                                  "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 vColor;\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }\n";
    const char* const fragment100 = "varying lowp vec4 vColor;\nvoid main() { gl_FragColor = vColor; }\n";
    const char* const vertex300 = "in vec4 _glesVertex;\nin vec4 _glesColor;\nuniform mat4 glstate_matrix_mvp;\n"
                                  "out lowp vec4 vColor;\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }\n";
    const char* const fragment300 =
        "in lowp vec4 vColor;\nout mediump vec4 fragColor;\nvoid main() { fragColor = vColor; }\n";
    // Appended piece by piece: GCC 12 misreads chains of `std::string("...") + ...` as out of bounds.
    std::string text = "Shader \"Test/ParticleVertexColour\" {\nSubShader { Tags { \"Queue\"=\"Transparent\" } Pass { ";
    // Without depth writes or depth tests, overlapping billboards are settled by drawing order
    // alone.
    text += "Cull Off ZWrite Off ZTest Always\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\n";
    text += vertex100;
    text += "#endif\n#ifdef FRAGMENT\n";
    text += fragment100;
    // The version directive has to come before the stage guard here as well, as ES 3.00 allows
    // nothing but comments and blanks ahead of it.
    text += "#endif\n\" }\n  SubProgram \"gles3 \" { \"!!GLES3\n#version 300 es\n#ifdef VERTEX\n";
    text += vertex300;
    text += "#endif\n#ifdef FRAGMENT\n";
    text += fragment300;
    text += "#endif\n\" }\n} } } }";
    return text;
}

// Adds a particle system whose picture can be repeated: the seed is fixed, nothing moves or turns,
// and all particles come from one burst. The shader is passed in by the caller, which must add it
// to a file itself.
void DescribeParticleBillboards(DataFileBuilder& builder, const char* file, Shader& shader)
{
    Transform& transform = AddRecipeRoot(builder, file, "Billboards", Vector3f(0, 0, 0));
    ParticleSystem& system = AddRecipeComponent<ParticleSystem>(builder, file, transform);
    system.GetReadOnlyState().randomSeed = 4242;
    InitialModule& initial = system.GetInitialModule();
    // A long life with no speed keeps the particles present and in place however long after the
    // start the picture is taken.
    initial.startLifetime.scalar = 100.0f;
    initial.startSpeed.scalar = 0.0f;
    initial.startSize.scalar = 0.25f;
    initial.startRotation.scalar = 0.0f;
    // Each particle's colour is drawn at random between pure red and pure blue, so the colours
    // depend on the seed too.
    initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
    initial.startColor.minColor = ColorRGBA32(255, 0, 0, 255);
    initial.startColor.maxColor = ColorRGBA32(0, 0, 255, 255);
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
    // With a rate of zero the single burst at time 0 is the only source, which keeps the count at
    // 16.
    emission.rate.scalar = 0.0f;
    emission.m_BurstCount = 1;
    emission.burstTime[0] = 0.0f;
    emission.burstParticleCount[0] = 16;
    ShapeModule& shape = system.GetShapeModule();
    shape.SetEnabled(true);
    shape.type = kShapeBox;
    shape.boxX = shape.boxY = 1.6f;
    // A flat box puts all particles at one depth.
    shape.boxZ = 0.0f;
    Velto::Material* material = MakeRecipeObject<Velto::Material>("Particle Vertex Colour");
    material->SetShader(&shader);
    builder.AddObject(file, *material);
    ParticleSystemRenderer& renderer = AddRecipeComponent<ParticleSystemRenderer>(builder, file, transform);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
}

// Lightmap 0 is split into four quarters, and lightmap 1 has a single colour throughout. The
// quarter's index adds 1 for the right half and 2 for the upper half of y: texel (5, 2) gives 1 +
// 0 = 1. The threshold of 4 is half the texture's width of 8 and must change with it.
void GetRenderTestLightmapTexel(int lightmap, int x, int y, uint8_t out[4])
{
    static const uint8_t kQuarters[4][3] = {{100, 25, 25}, {25, 100, 25}, {25, 25, 100}, {80, 80, 10}};
    const uint8_t* colour = lightmap == 0 ? kQuarters[(x >= 4 ? 1 : 0) + (y >= 4 ? 2 : 0)] : kQuarters[3];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out[3] = 255;
}

Vector4f GetRenderTestLightmapST(int quad)
{
    return quad == 0 ? Vector4f(0.5f, 0.5f, 0.5f, 0.0f) : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

// The centres are one unit apart, so quads scaled below 1 do not touch.
Vector3f GetRenderTestLightmappedQuadPosition(int quad)
{
    return Vector3f(quad == 0 ? -0.5f : 0.5f, 0.0f, 0.0f);
}

// Written as byte values over 255 so that an eight-bit target gets back 49, 77, 121 and alpha 5.
// The low alpha is unlike the quads' 255, so it can be told apart in the picture.
ColorRGBAf GetRenderTestBackground()
{
    return ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f);
}

// Expects the corners in order round the outline, since the quad is split along the diagonal from
// corner 0 to corner 2. The triangles follow the order the corners are given in, and neither
// normals nor texture coordinates are set, so this suits shaders that need positions only.
void BuildQuadMesh(Mesh& mesh, const Vector3f corners[4])
{
    mesh.SetVertices(corners, 4);
    mesh.SetSubMeshCount(1);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    mesh.RecalculateBounds();
}

// Fills every file of the scene list in one run. The shared mesh and shaders come first because
// the quads take pointers to them; the sprite, particle and lightmap assets follow when their
// scenes are reached.
void DescribeRenderTestScenes(DataFileBuilder& builder)
{
    RecipeAssets assets;
    assets.quad = MakeRecipeObject<Mesh>("Unit Quad");
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    BuildQuadMesh(*assets.quad, corners);
    builder.AddObject(kRenderTestAssetsFile, *assets.quad);
    assets.opaque = AddRecipeShader(builder, false);
    assets.transparent = AddRecipeShader(builder, true);

    const std::vector<RenderTestScene>& scenes = GetRenderTestScenes();
    const Rectf full(0, 0, 1, 1);
    const ColorRGBAf red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // Nothing but a camera, so this picture is the clear colour alone.
    AddRecipeCamera(builder, scenes[0].file, full, GetRenderTestBackground());

    AddRecipeCamera(builder, scenes[1].file, full, GetRenderTestBackground());
    AddRecipeQuad(builder, scenes[1].file, assets, red, Vector3f(0, 0, 0), 1.0f, false);

    // A red quad in front of a larger green one, listed in either order.
    AddRecipeCamera(builder, scenes[2].file, full, GetRenderTestBackground());
    // The green quad reaches 0.75 from the centre and lies one unit behind the red one, which
    // reaches 0.5. Depth testing must leave a red square with a green border here and in the next
    // scene, whatever the order of drawing.
    AddRecipeQuad(builder, scenes[2].file, assets, green, Vector3f(0, 0, 1), 1.5f, false);
    AddRecipeQuad(builder, scenes[2].file, assets, red, Vector3f(0, 0, 0), 1.0f, false);
    AddRecipeCamera(builder, scenes[3].file, full, GetRenderTestBackground());
    AddRecipeQuad(builder, scenes[3].file, assets, red, Vector3f(0, 0, 0), 1.0f, false);
    AddRecipeQuad(builder, scenes[3].file, assets, green, Vector3f(0, 0, 1), 1.5f, false);

    // Half-transparent quads overlapping in the middle, the nearer listed first.
    AddRecipeCamera(builder, scenes[4].file, full, GetRenderTestBackground());
    // The nearer blue quad covers x from -0.25 to 0.75 and the red one -0.75 to 0.25, so they
    // overlap from -0.25 to 0.25. Blended far to near, the overlap is half blue, a quarter red and
    // a quarter background; drawn in listed order, red and blue would change places.
    AddRecipeQuad(builder, scenes[4].file, assets, ColorRGBAf(0, 0, 1, 0.5f), Vector3f(0.25f, 0, 0), 1.0f, true);
    AddRecipeQuad(builder, scenes[4].file, assets, ColorRGBAf(1, 0, 0, 0.5f), Vector3f(-0.25f, 0, 1), 1.0f, true);

    // The viewports share the edge at 0.5 without overlapping, so each camera's clear must stay
    // within its own half for both colours to survive.
    AddRecipeCamera(builder, scenes[5].file, Rectf(0, 0, 0.5f, 1), red);
    AddRecipeCamera(builder, scenes[5].file, Rectf(0.5f, 0, 0.5f, 1), blue);

    AddRecipeCamera(builder, scenes[6].file, full, GetRenderTestBackground());
    AddRecipeSprite(builder, scenes[6].file);

    // Sixteen motionless billboards of a fixed seed over black, drawn with their vertex colours.
    Shader* particleShader = MakeRecipeObject<Shader>("");
    particleShader->SetShaderScript(GetRenderTestParticleShaderText());
    // Added to the shared file here, because DescribeParticleBillboards places only the scene's
    // own objects.
    builder.AddObject(kRenderTestAssetsFile, *particleShader);
    AddRecipeCamera(builder, scenes[7].file, full, ColorRGBAf(0, 0, 0, 1));
    DescribeParticleBillboards(builder, scenes[7].file, *particleShader);

    AddRecipeLightmappedScene(builder, scenes[8].file);
}

// The recipe is handed over as a callback, run by BuildDataFolder with the builder it provides;
// the result is passed on unchanged.
bool BuildRenderTestFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeRenderTestScenes);
}
