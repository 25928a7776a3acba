// The game's test level recipe.
#include "Tools/DataBuilder/GameTestsData.h"

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Move.h"
#include "Game/Showroom.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace
{
// A game script asset with its place in the start order, listed for preloading so behaviours find it.
MonoScript* GameTestScript(DataFileBuilder& builder, PreloadData& preload, const char* className)
{
    MonoScript* script = AddScriptAsset(builder, "sharedassets0.assets", className, "", zx::kGameImageName);
    script->SetExecutionOrder(game::ExecutionOrderOf(className));
    preload.m_Assets.push_back(PPtr<Object>(script));
    return script;
}

template <class T> T* GameTestInstance(DuruZizezodov* behaviour) { return static_cast<T*>(behaviour->GetInstance()); }

zx::Ref<api::GameObject> GameTestHandle(Transform& transform)
{
    return zx::Ref<api::GameObject>(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&transform.GetGameObject())));
}
} // namespace

void DescribeGameTestsData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Game Tests", {"Assets/GameTests.scene"});
    DescribeBuiltinResources(builder);

    // No camera: the level is about state, and the player runs headless.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* stateScript = GameTestScript(builder, *preload, "GameState");
    MonoScript* showroomScript = GameTestScript(builder, *preload, "Showroom");
    MonoScript* moveScript = GameTestScript(builder, *preload, "Move");

    Transform* stateObject = recipe::AddGameObject(builder, "mainData", "GameState", nullptr);
    auto* state = GameTestInstance<game::GameState>(AddScriptBehaviour(builder, "mainData", *stateObject, *stateScript));
    Transform* coin = recipe::AddGameObject(builder, "mainData", "Coin", nullptr);
    Transform* showroomObject = recipe::AddGameObject(builder, "mainData", "Showroom", nullptr);
    auto* showroom = GameTestInstance<game::Showroom>(AddScriptBehaviour(builder, "mainData", *showroomObject, *showroomScript));
    Transform* piece = recipe::AddGameObject(builder, "mainData", "Piece", nullptr);
    Transform* pieceCollider = recipe::AddGameObject(builder, "mainData", "PieceCollider", piece);
    recipe::AddComponent<BoxCollider>(builder, "mainData", *pieceCollider)->SetSize(Vector3f(4, 1, 1));
    auto* move = GameTestInstance<game::Move>(AddScriptBehaviour(builder, "mainData", *piece, *moveScript));
    if (state == nullptr || showroom == nullptr || move == nullptr)
    {
        ErrorString("The game's script classes could not be found");
        return;
    }
    state->quavelCost = kGameTestsQuavelCost;
    state->headStartCost = kGameTestsHeadStartCost;
    showroom->avatarSettings = zx::New<game::AvatarSettings>();
    showroom->avatarSettings->coin01 = GameTestHandle(*coin);
    showroom->avatarSettings->tail = GameTestHandle(*coin);
    move->height = 1.5f;
}

bool BuildGameTestsFolder(const std::string& folder) { return BuildDataFolder(folder, &DescribeGameTestsData); }
