// The occlusion level's recipe: room A (z from -10 to 0) holds the camera, room B (z from 0 to 12) lies
// behind a wall at z = 0 with a doorway (x from -1 to 1, up to 2.2). The walls are both drawn and baked as
// occluders; every drawn box is a baked object; the doorway is a portal whose gate is the level's one
// occlusion portal.
#include "Tools/DataBuilder/OcclusionSampleData.h"

#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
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

// One row of the level's box table. Centre and size serve both the drawn transform and the baked
// bounds, so the two cannot drift apart. A row's position in the table becomes its object's
// identifier in the baked data, so reordering rows renumbers the objects.
struct OcclusionBoxLook
{
    const char* name;
    Vector3f center;
    Vector3f size;
    ColorRGBAf colour;
    // Set for the two walls and the lintel; such a box is baked twice, as an object and as an
    // occluder.
    bool occluder;
};

// Room A's floor reaches under the wall to where room B's begins; room B's boxes: its floor and a crate in
// view through the doorway, three behind the wall (left, right, behind the lintel).
const OcclusionBoxLook kOcclusionBoxes[] = {
    {"Floor A", Vector3f(0, -0.1f, -4.85f), Vector3f(12, 0.2f, 10.3f), ColorRGBAf(0.45f, 0.45f, 0.5f, 1), false},
    {"Wall Left", Vector3f(-3.5f, 1.75f, 0), Vector3f(5, 3.5f, 0.4f), ColorRGBAf(0.8f, 0.75f, 0.6f, 1), true},
    {"Wall Right", Vector3f(3.5f, 1.75f, 0), Vector3f(5, 3.5f, 0.4f), ColorRGBAf(0.8f, 0.75f, 0.6f, 1), true},
    {"Lintel", Vector3f(0, 2.85f, 0), Vector3f(2, 1.3f, 0.4f), ColorRGBAf(0.8f, 0.75f, 0.6f, 1), true},
    {"Crate A", Vector3f(2.5f, 0.5f, -5), Vector3f(1, 1, 1), ColorRGBAf(0.9f, 0.3f, 0.2f, 1), false},
    {"Floor B", Vector3f(0, -0.1f, 6.15f), Vector3f(12, 0.2f, 11.7f), ColorRGBAf(0.3f, 0.55f, 0.35f, 1), false},
    {"Crate B", Vector3f(0, 0.5f, 7), Vector3f(1, 1, 1), ColorRGBAf(0.2f, 0.4f, 0.9f, 1), false},
    {"Hidden Left", Vector3f(-4, 0.75f, 4), Vector3f(1.5f, 1.5f, 1.5f), ColorRGBAf(1, 1, 0, 1), false},
    {"Hidden Right", Vector3f(4, 0.75f, 4), Vector3f(1.5f, 1.5f, 1.5f), ColorRGBAf(1, 0, 1, 1), false},
    {"Hidden High", Vector3f(0, 3.4f, 4), Vector3f(0.8f, 0.8f, 0.8f), ColorRGBAf(0, 1, 1, 1), false},
};

Occlusion::Box OcclusionBoxOf(const Vector3f& center, const Vector3f& size, float grow)
{
    const Vector3f half = size * 0.5f + Vector3f(grow, grow, grow);
    return {center - half, center + half};
}

// Builds one table row as a scene object. The mesh and shader are shared by all rows, while each
// box gets its own material because the colour is stored there. The renderer is returned so the
// caller can enter it in the scene's occlusion list.
MeshRenderer* AddOcclusionBox(DataFileBuilder& builder, const char* level, const OcclusionBoxLook& look, Mesh* cube,
                              Shader* diffuse)
{
    Transform* transform = AddGameObject(builder, level, look.name, nullptr);
    transform->SetLocalPositionOnCompareWithoutNotification(look.center);
    // The mesh is a cube of side 1, so the box's size can be used directly as the scale.
    transform->SetLocalScaleOnCompareWithoutNotification(look.size);
    AddComponent<MeshFilter>(builder, level, *transform)->SetSharedMesh(cube);
    Velto::Material* material = Make<Velto::Material>(look.name);
    material->SetShader(diffuse);
    material->SetColor(Tintforge::FastPropertyName("_Color"), look.colour);
    builder.AddObject(level, *material);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, level, *transform);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    return renderer;
}

// Looks only at objects already added to this builder's built-in resources file, and gives null
// when its Diffuse shader has not been described yet.
Shader* FindOcclusionDiffuse(DataFileBuilder& builder)
{
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == "Diffuse")
            return static_cast<Shader*>(object);
    return nullptr;
}
} // namespace

void DescribeOcclusionSampleLevel(DataFileBuilder& builder, const char* level, OcclusionSampleForm form)
{
    Shader* diffuse = FindOcclusionDiffuse(builder);
    // Checked before anything is added, so a missing shader leaves the level without objects from
    // this recipe rather than half described.
    if (diffuse == nullptr)
    {
        ErrorString("The occlusion level needs the built-in Diffuse shader");
        return;
    }
    Transform* cameraTransform = AddGameObject(builder, level, "Occlusion Camera", nullptr);
    // From here the sight line under the lintel's front edge climbs 0.7 over 7.8 units. At z = 4.4
    // it is near y = 2.6, below the underside of "Hidden High" at 3.0, so the doorway does not
    // show that box.
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1.5f, -8));
    Camera* camera = AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    camera->SetFov(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(60.0f);
    // Only this form turns culling off; the closed and damaged forms leave it on so that the
    // portal and the data come into play.
    camera->SetOcclusionCulling(form != kOcclusionSampleCameraOff);

    Transform* sunTransform = AddGameObject(builder, level, "Occlusion Sun", nullptr);
    Quaternionf sunRotation;
    LookRotationToQuaternion(Normalize(Vector3f(0.3f, -0.8f, 0.5f)), Vector3f(0, 1, 0), &sunRotation);
    sunTransform->SetLocalRotationSafe(sunRotation);
    Light* sun = AddComponent<Light>(builder, level, *sunTransform);
    sun->SetType(kLightDirectional);
    sun->SetColor(ColorRGBAf(1, 1, 1, 1));
    sun->SetIntensity(0.5f);
    sun->SetRenderMode(kLightRenderModeImportant);

    Mesh* cube = Make<Mesh>("Occlusion Cube");
    BuildCubeMesh(*cube);
    builder.AddObject(level, *cube);

    // Made before the loop, which fills its object list, but added to the file only after the
    // baked bytes are set.
    SceneSettings* settings = Make<SceneSettings>("");
    Occlusion::TomeBuilder bake;
    // The cells are numbered in the order they are added, and the portal below joins them as 0 and
    // 1. The first spans z from -10 to 0 and the second from 0 to 12.4, so they meet in the middle
    // of the wall.
    bake.AddCell(OcclusionBoxOf(Vector3f(0, 3, -5), Vector3f(14, 10, 10), 0.0f));
    bake.AddCell(OcclusionBoxOf(Vector3f(0, 3, 6.2f), Vector3f(14, 10, 12.4f), 0.0f));
    const uint32_t objectCount = uint32_t(sizeof kOcclusionBoxes / sizeof kOcclusionBoxes[0]);
    for (uint32_t i = 0; i < objectCount; ++i)
    {
        const OcclusionBoxLook& look = kOcclusionBoxes[i];
        MeshRenderer* renderer = AddOcclusionBox(builder, level, look, cube, diffuse);
        // The renderer's place in this list must equal the identifier `i` given to the bake, since
        // that index is what links a baked record to its renderer.
        settings->GetPVSObjects().push_back(PPtr<Renderer>(renderer));
        // A little larger than the drawn box, so rounding never leaves a corner outside its record.
        bake.AddObject(i, OcclusionBoxOf(look.center, look.size, 0.01f));
        // Occluders a little smaller, so they only ever claim what they cover.
        if (look.occluder)
            bake.AddOccluder(OcclusionBoxOf(look.center, look.size, -0.01f));
    }
    // The doorway's portal; its gate's identifier counts after the objects.
    bake.AddPortal(0, 1, OcclusionBoxOf(Vector3f(0, 1.1f, 0), Vector3f(2, 2.2f, 0.4f), 0.0f), objectCount);
    // The component sits at the centre of the baked portal box. With ten objects the gate's
    // identifier is 10, and this is the first and only entry in the portal list.
    Transform* door = AddGameObject(builder, level, "Doorway", nullptr);
    door->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1.1f, 0));
    OcclusionPortal* portal = AddComponent<OcclusionPortal>(builder, level, *door);
    // With the portal closed the floor and crate of room B are hidden as well, leaving 7 - 2 = 5
    // objects drawn.
    portal->SetIsOpen(form != kOcclusionSamplePortalClosed);
    settings->GetPVSPortals().push_back(PPtr<OcclusionPortal>(portal));
    std::vector<uint8_t> bytes = bake.Build();
    // The exclusive-or with a non-zero value is certain to change the byte, and the size stays the
    // same. It has to happen before the bytes are handed to the settings.
    if (form == kOcclusionSampleDamaged)
        bytes[bytes.size() / 2] ^= 0x5A;
    settings->SetOcclusionData(bytes.data(), bytes.size());
    builder.AddObject(level, *settings);

    RenderSettings* render = Make<RenderSettings>("RenderSettings");
    render->Reset();
    render->SetAmbientLight(ColorRGBAf(0.35f, 0.35f, 0.35f, 1));
    builder.AddObject(level, *render);
    builder.AddObject(level, *Make<HaloManager>("HaloManager"));
    builder.AddObject(level, *MakeNavMeshSettings(nullptr));
}
