// The lit sample level's recipe: a floor, a cube and a sphere in the built-in "Diffuse" shader with the
// sample's checker board, a sun with soft shadows, a point light and a spot light with the built-in cookie,
// the sample's fixed-function tint material on a box and on particles drawn after the lit objects, and a
// pane that inverts the screen behind it through a grab pass.
#include "Tools/DataBuilder/LitSampleData.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/NavMeshData.h"
#include "Tools/DataBuilder/RecipeObjects.h"

namespace
{
using recipe::AddComponent;
using recipe::AddGameObject;
using recipe::Make;

// The grab pass's program: each fragment reads the grabbed screen at its own screen position.
const char* const kGrabShaderText =
    "Shader \"Sample/Grab Invert\" {\n"
    "SubShader { Tags { \"Queue\" = \"Transparent\" }\n"
    " GrabPass { }\n"
    " Pass { ZWrite Off Cull Off Fog { Mode Off }\n"
    "  Program \"vp\" {\n"
    "   SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "varying highp vec4 xlv_CLIP;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_CLIP = gl_Position; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _GrabTexture;\n"
    "varying highp vec4 xlv_CLIP;\n"
    "void main() {\n"
    "  highp vec2 uv = xlv_CLIP.xy / xlv_CLIP.w * 0.5 + 0.5;\n"
    "  gl_FragColor = vec4(vec3(1.0) - texture2D(_GrabTexture, uv).rgb, 1.0);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "   SubProgram \"gles3 \" { \"!!GLES3\n"
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "in vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "out highp vec4 xlv_CLIP;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_CLIP = gl_Position; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "uniform sampler2D _GrabTexture;\n"
    "in highp vec4 xlv_CLIP;\n"
    "out mediump vec4 _glesFragColor;\n"
    "void main() {\n"
    "  highp vec2 uv = xlv_CLIP.xy / xlv_CLIP.w * 0.5 + 0.5;\n"
    "  _glesFragColor = vec4(vec3(1.0) - texture(_GrabTexture, uv).rgb, 1.0);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "  }\n"
    " }\n"
    "}\n"
    "Fallback Off\n"
    "}\n";

// Searches the live objects of a class, not one data file, for an exact name and returns the first
// match or null. The asset has to exist before the call, and `T` has to fit `classID`, because the
// cast is unchecked.
template<class T>
T* FindNamed(int classID, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, &objects, false);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), name) == 0)
            return static_cast<T*>(object);
    return nullptr;
}

Shader* FindBuiltinDiffuse(DataFileBuilder& builder)
{
    // The shader is matched by its script class name, not its object name. The class ID is tested
    // first, which makes the cast to Shader valid. The result is null if the built-in resources
    // hold no such shader.
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == "Diffuse")
            return static_cast<Shader*>(object);
    return nullptr;
}

// A square of side `size` in the y = 0 plane facing up, its texture spanning it `tiles` times.
Mesh* MakeFloorMesh(const char* name, float size, float tiles)
{
    Mesh* mesh = Make<Mesh>(name);
    const float h = size * 0.5f;
    const Vector3f corners[4] = {Vector3f(-h, 0, -h), Vector3f(-h, 0, h), Vector3f(h, 0, h), Vector3f(h, 0, -h)};
    const Vector3f normals[4] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    // For the level's floor, size 16 and 2 tiles, the coordinates run from 0 to 2, so one copy of
    // the texture covers 8 units. Values above 1 rely on the texture repeating.
    const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(0, tiles), Vector2f(tiles, tiles), Vector2f(tiles, 0)};
    mesh->SetVertices(corners, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetSubMeshCount(1);
    // The corners run clockwise seen from above, and both triangles keep that order, so the front
    // face points up like the normals. Reversing it would make the floor vanish from above under
    // back-face culling.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    mesh->RecalculateBounds();
    return mesh;
}

// A unit square in the z = 0 plane facing -z (towards a camera looking down +z).
Mesh* MakePaneMesh(const char* name)
{
    Mesh* mesh = Make<Mesh>(name);
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    // Positions are enough here: the grab shader works out its texture coordinates from the clip
    // position and reads neither normals nor texture coordinates.
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1);
    // The corners run anticlockwise as seen from +z, so the indices swap the last two of each
    // triangle to turn the front face towards -z.
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    mesh->RecalculateBounds();
    return mesh;
}

Quaternionf RotationAlong(const Vector3f& direction)
{
    Quaternionf rotation;
    // The up vector must not be parallel to the direction, or the roll is undefined. The spot
    // light's (0, -1, 0) therefore takes the z axis as up in place of y.
    LookRotationToQuaternion(Normalize(direction), std::fabs(direction.y) > 0.99f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0),
                             &rotation);
    return rotation;
}

// Adds a root object with one mesh, one material and a uniform scale. The renderer is returned so
// that callers can switch off shadow casting on the same line.
MeshRenderer* AddMeshObject(DataFileBuilder& builder, const char* level, const char* name, Mesh* mesh,
                            Velto::Material* material, const Vector3f& position, float scale)
{
    Transform* transform = AddGameObject(builder, level, name, nullptr);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    transform->SetLocalScaleOnCompareWithoutNotification(Vector3f(scale, scale, scale));
    AddComponent<MeshFilter>(builder, level, *transform)->SetSharedMesh(mesh);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, level, *transform);
    // The count is set first so that slot 0 exists when the material is assigned to it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    return renderer;
}

// Adds a root object with a light aimed along `direction` and leaves colour, intensity and range
// to the caller. A point light shines all round, so the direction given for the lamp has no
// visible effect.
Light* AddLight(DataFileBuilder& builder, const char* level, const char* name, int type, const Vector3f& position,
                const Vector3f& direction)
{
    Transform* transform = AddGameObject(builder, level, name, nullptr);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    transform->SetLocalRotationSafe(RotationAlong(direction));
    Light* light = AddComponent<Light>(builder, level, *transform);
    light->SetType(type);
    // Every light of the level lights per pixel whatever the quality level's pixel-light count.
    light->SetRenderMode(kLightRenderModeImportant);
    return light;
}

void DescribeLitLights(DataFileBuilder& builder, const char* level)
{
    // Only the direction matters for a directional light, not the position. With these constants a
    // white texel reads 2 x 0.6 x 0.4 + 0.2 = 0.68 in the sun and 0.2 in shadow.
    Light* sun = AddLight(builder, level, "Lit Sun", kLightDirectional, Vector3f(0, 8, 0), litsample::kSunDirection);
    sun->SetColor(ColorRGBAf(1, 1, 1, 1));
    sun->SetIntensity(litsample::kSunIntensity);
    sun->GetShadowsWritable().m_Type = 2; // soft
    Light* lamp = AddLight(builder, level, "Lit Lamp", kLightPoint, Vector3f(-3.5f, 1.2f, -1.5f), Vector3f(0, 0, 1));
    lamp->SetColor(ColorRGBAf(1.0f, 0.6f, 0.3f, 1));
    lamp->SetIntensity(1.0f);
    // From a height of 1.2, a range of 3 reaches the floor up to about 2.75 units from the point
    // below the lamp, so its light stays local to that corner.
    lamp->SetRange(3.0f);
    // No cookie of its own: a spot light draws with the built-in soft cookie.
    Light* spot = AddLight(builder, level, "Lit Spot", kLightSpot,
                           litsample::kSpotTarget + Vector3f(0, litsample::kSpotHeight, 0), Vector3f(0, -1, 0));
    spot->SetColor(ColorRGBAf(0.3f, 0.5f, 1.0f, 1));
    spot->SetIntensity(2.0f);
    // The range has to exceed the hanging height of 3, or the light would not reach the floor. A
    // 40 degree cone from there draws a circle of radius 3 x tan(20°), about 1.1 units, around the
    // target.
    spot->SetRange(6.0f);
    spot->SetSpotAngle(litsample::kSpotAngle);
}

// The sample's tint material (fixed function, the checker board times a colour, queued after the opaque
// objects) on a box and on a still cloud of particles.
void DescribeLitUnlitObjects(DataFileBuilder& builder, const char* level, Mesh* cube)
{
    Velto::Material* tint = FindNamed<Velto::Material>(kMaterialClassID, "Sample Tint");
    // Without the tint material only the box and the particles are left out; the caller carries on
    // with the pane and the settings.
    if (tint == nullptr)
    {
        ErrorString("The lit sample level needs the sample's tint material");
        return;
    }
    // Half the scale of 1.5 is the height of 0.75, so the unit cube stands on the floor. The same
    // relation holds for the block and the ball, with scale 2 at height 1.
    AddMeshObject(builder, level, "Tinted Box", cube, tint, Vector3f(0.5f, 0.75f, -2.5f), 1.5f)->SetCastShadows(false);

    Transform* sparks = AddGameObject(builder, level, "Lit Sparks", nullptr);
    sparks->SetLocalPositionOnCompareWithoutNotification(Vector3f(-3.0f, 3.0f, -2.0f));
    ParticleSystem* system = AddComponent<ParticleSystem>(builder, level, *sparks);
    system->GetReadOnlyState().lengthInSec = 5.0f;
    // A fixed seed makes the particle system draw the same random numbers on each run.
    system->GetReadOnlyState().randomSeed = 7;
    system->GetInitialModule().startLifetime.scalar = 5.0f;
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    system->GetInitialModule().startSize.scalar = 1.2f;
    // At 10 particles a second, each living 5 seconds, about 50 are alive once the system has
    // settled. With no speed and no shape they all lie on the same spot.
    system->GetEmissionModule().GetEmissionData().rate.scalar = 10.0f;
    // All at the emitter: one still square, whatever the random draws.
    system->GetShapeModule().SetEnabled(false);
    ParticleSystemRenderer* renderer = AddComponent<ParticleSystemRenderer>(builder, level, *sparks);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(tint), 0);
}
} // namespace

const char* GetLitSampleGrabShaderText()
{
    // This is the same text that the level's grab shader is made from. The pointer refers to a
    // string literal, so it stays valid and the caller must not free it.
    return kGrabShaderText;
}

void DescribeLitSampleLevel(DataFileBuilder& builder, const char* level, bool prePass)
{
    Shader* diffuse = FindBuiltinDiffuse(builder);
    Texture* checker = FindNamed<Texture>(kTextureClassID, "Checker");
    // Both assets are checked before anything is added, so a failed call leaves the level as it
    // was.
    if (diffuse == nullptr || checker == nullptr)
    {
        ErrorString("The lit sample level needs the built-in Diffuse shader and the sample's checker texture");
        return;
    }
    Transform* cameraTransform = AddGameObject(builder, level, "Lit Camera", nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 7, -9));
    // From (0, 7, -9) this direction meets the floor at (0, 0, 1), close to its middle. The pane
    // further down repeats the same vector, so the two have to change together.
    cameraTransform->SetLocalRotationSafe(RotationAlong(Vector3f(0, -7, 10)));
    Camera* camera = AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    camera->SetFov(50.0f);
    camera->SetNear(0.5f);
    // The farthest floor corner is about 20 units away, so the far plane leaves the whole floor in
    // view.
    camera->SetFar(40.0f);
    // The rendering path is the one thing `prePass` changes; the rest of the level is the same for
    // both values.
    camera->SetRenderingPath(prePass ? kRenderPathPrePass : kRenderPathForward);

    // The size is built into the mesh, which is why the floor object below keeps a scale of 1.
    Mesh* floor = MakeFloorMesh("Lit Floor", 16.0f, 2.0f);
    Mesh* cube = Make<Mesh>("Lit Cube");
    BuildCubeMesh(*cube);
    Mesh* sphere = Make<Mesh>("Lit Sphere");
    BuildBuiltinMesh("New-Sphere.fbx", *sphere);
    Mesh* pane = MakePaneMesh("Grab Pane");
    for (Mesh* mesh : {floor, cube, sphere, pane})
        builder.AddObject(level, *mesh);

    // White base colour: the floor's albedo is the checker board's texel itself.
    const Tintforge::FastPropertyName mainTex("_MainTex");
    struct Look
    {
        const char* name;
        ColorRGBAf colour;
    } const looks[] = {{"Lit Floor", ColorRGBAf(1, 1, 1, 1)}, {"Lit Stone", ColorRGBAf(1.0f, 0.85f, 0.7f, 1)}};
    Velto::Material* materials[2] = {};
    // Both materials share the shader and the checker and differ in name and colour. The first
    // goes on the floor, the second on both the block and the ball.
    for (int i = 0; i < 2; ++i)
    {
        materials[i] = Make<Velto::Material>(looks[i].name);
        materials[i]->SetShader(diffuse);
        materials[i]->SetColor(Tintforge::FastPropertyName("_Color"), looks[i].colour);
        materials[i]->SetTexture(mainTex, checker);
        builder.AddObject(level, *materials[i]);
    }
    // The floor has nothing beneath it to shade. The tinted box and the pane do not cast either,
    // which leaves the block and the ball as the meshes that throw shadows.
    AddMeshObject(builder, level, "Floor", floor, materials[0], Vector3f(0, 0, 0), 1.0f)->SetCastShadows(false);
    AddMeshObject(builder, level, "Lit Block", cube, materials[1], Vector3f(-3.0f, 1.0f, 3.0f), 2.0f);
    AddMeshObject(builder, level, "Lit Ball", sphere, materials[1], Vector3f(1.5f, 1.0f, 1.0f), 2.0f);

    DescribeLitLights(builder, level);
    // The cube mesh is already stored in the level, so the tinted box reuses it.
    DescribeLitUnlitObjects(builder, level, cube);

    Shader* grab = Make<Shader>("");
    // The shader's queue is Transparent, so its grab is taken after the opaque objects are drawn
    // and the pane has them to invert.
    grab->SetShaderScript(kGrabShaderText);
    builder.AddObject(level, *grab);
    Velto::Material* grabMaterial = Make<Velto::Material>("Grab Invert");
    grabMaterial->SetShader(grab);
    builder.AddObject(level, *grabMaterial);
    Transform* paneTransform = AddGameObject(builder, level, "Grab Pane", nullptr);
    paneTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(4.0f, 2.0f, -3.0f));
    // The pane mesh faces -z, so giving it the camera's own rotation turns its front to the viewer
    // and keeps it parallel to the screen.
    paneTransform->SetLocalRotationSafe(RotationAlong(Vector3f(0, -7, 10)));
    paneTransform->SetLocalScaleOnCompareWithoutNotification(Vector3f(1.6f, 1.6f, 1.6f));
    AddComponent<MeshFilter>(builder, level, *paneTransform)->SetSharedMesh(pane);
    MeshRenderer* paneRenderer = AddComponent<MeshRenderer>(builder, level, *paneTransform);
    paneRenderer->SetMaterialCount(1);
    paneRenderer->SetMaterial(PPtr<Velto::Material>(grabMaterial), 0);
    paneRenderer->SetCastShadows(false);

    RenderSettings* settings = Make<RenderSettings>("RenderSettings");
    // Reset has to come before the ambient light is set, since it would otherwise put the default
    // back.
    settings->Reset();
    settings->SetAmbientLight(ColorRGBAf(litsample::kAmbient, litsample::kAmbient, litsample::kAmbient, 1));
    builder.AddObject(level, *settings);
    builder.AddObject(level, *Make<HaloManager>("HaloManager"));
    // Null is passed because this recipe builds no navigation mesh for the level.
    builder.AddObject(level, *MakeNavMeshSettings(nullptr));
}
