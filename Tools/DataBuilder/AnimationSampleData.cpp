// The animation sample's recipe.
#include "Tools/DataBuilder/AnimationSampleData.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/DataBuilder/AnimationClipData.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/MaterialData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"

// Fills the builder with a small scene: the main managers and builtin resources, then a tagged
// camera five units back on z, then a cube with a spin clip. Objects of the scene itself go to
// mainData, while the mesh and the clip go to sharedassets0.assets and are referred to from there.
// If the clip or the animation component can't be made, the recipe ends early and leaves the
// camera and a cube without animation in the builder. The folder function passes this recipe to
// BuildDataFolder as a callback.
void DescribeAnimationSampleData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Animation Sample", {"Assets/AnimationSample.scene"});
    DescribeBuiltinResources(builder);

    Transform* camera = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -5));
    recipe::AddComponent<Camera>(builder, "mainData", *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);

    Mesh* cube = recipe::Make<Mesh>("Cube");
    BuildCubeMesh(*cube);
    builder.AddObject("sharedassets0.assets", *cube);
    Transform* spinner = recipe::AddGameObject(builder, "mainData", kAnimationSampleObjectName, nullptr);
    recipe::AddComponent<MeshFilter>(builder, "mainData", *spinner)->SetSharedMesh(cube);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, "mainData", *spinner);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(DescribeSampleMaterial(builder)), 0);

    // One turn about y a second on the object itself (the empty path), looping.
    AnimationClipRecipe spin;
    spin.name = kAnimationSampleClipName;
    spin.rotationCurves = 1;
    spin.keysPerCurve = 5;
    AnimationClip* clip = MakeAnimationClip(spin);
    if (clip == nullptr)
        return;
    // front() needs at least one curve in the list, which is what rotationCurves = 1 asks for.
    clip->GetRotationCurves().front().path.clear();
    builder.AddObject("sharedassets0.assets", *clip);
    const int kWrapLoop = 2;
    Animation* animation = MakeLegacyAnimation({clip}, kWrapLoop, true);
    if (animation == nullptr)
        return;
    builder.AddObject("mainData", *animation);
    Velto::GameObject::AddComponentInternal(spinner->GetGameObject(), *animation);
}

bool BuildAnimationSampleFolder(const std::string& folder)
{
    // The clip is written like any other object, so its classes are registered through the extra
    // callback; a recipe without clips, such as the sample bundle's, passes none.
    return BuildDataFolder(folder, &DescribeAnimationSampleData, &RegisterAnimationClipClasses);
}
