// Levels of your own, written after the sample's: a recipe each, and its entry in the list below
// (docs/your-own-content.md).
#include "Tools/DataBuilder/OwnLevels.h"

#include <cstdio>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/Game/GameRecipes.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/SampleScripts.h"

using namespace recipe;

void AddShownCube(DataFileBuilder& builder, const std::string& levelFile, Transform& transform, const ColorRGBAf& colour)
{
    Mesh* cube = Make<Mesh>("Shown Cube");
    BuildCubeMesh(*cube);
    builder.AddObject(levelFile, *cube);
    Velto::Material* material = Make<Velto::Material>("Shown Colour");
    material->SetShader(gamerecipe::FindSampleColorShader());
    material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
    builder.AddObject(levelFile, *material);
    AddComponent<MeshFilter>(builder, levelFile.c_str(), transform)->SetSharedMesh(cube);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, levelFile.c_str(), transform);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
}

// ---- Your recipes: each adds its level's objects to `levelFile`.

// ---- The list.

const std::vector<OwnLevel>& OwnLevels()
{
    static const std::vector<OwnLevel> levels = {
        // {"Assets/MyLevel.scene", &DescribeMyLevel},
    };
    return levels;
}

void DescribeOwnLevels(DataFileBuilder& builder, size_t firstIndex)
{
    // Build index 0 is the main data; index i > 0 is the file "level<i - 1>".
    for (size_t i = 0; i < OwnLevels().size(); ++i)
    {
        const size_t index = firstIndex + i;
        try
        {
            OwnLevels()[i].describe(builder, "level" + std::to_string(index - 1));
        }
        catch (const UnregisteredClass& unregistered)
        {
            // Named by its scene and build index rather than by its file.
            const std::string what = unregistered.what();
            const size_t file = what.find(": ");
            throw UnregisteredClass(std::string(OwnLevels()[i].scene) + " (level " + std::to_string(index) + ")" +
                                    (file == std::string::npos ? ": " + what : what.substr(file)));
        }
        // A refused recipe (a missing script class) writes no level to play.
        if (!builder.IsRefused())
            std::printf("velto-data: %s is level %zu of the build (velto-player --level %zu)\n", OwnLevels()[i].scene,
                        index, index);
    }
}
