// The deep and the wide level: game objects with a transform each, one chain or side by side, bare or as cubes.
#include "Tools/DataBuilder/DeepContentData.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Color.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/OwnLevels.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ShaderData.h"

void DescribeDeepContent(DataFileBuilder& builder, DeepContentShape shape, int count)
{
    DescribeMainDataManagers(builder, "Deep Content", {"Assets/Deep.scene"});
    Transform* camera = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    recipe::AddComponent<Camera>(builder, "mainData", *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);

    // The cubes' materials draw with the sample colour shader, as a level of one's own in the sample's data.
    if (shape == DeepContentShape::Cubes)
        DescribeSampleShaders(builder, "mainData");
    Transform* parent = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "Link " + std::to_string(i);
        Transform* link = recipe::AddGameObject(builder, "mainData", name.c_str(), parent);
        if (shape == DeepContentShape::Chain)
            parent = link;
        if (shape == DeepContentShape::Cubes)
            AddShownCube(builder, "mainData", *link, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    }
}

bool BuildDeepContentFolder(const std::string& folder, DeepContentShape shape, int count)
{
    return BuildDataFolder(folder, [&](DataFileBuilder& builder) { DescribeDeepContent(builder, shape, count); });
}
