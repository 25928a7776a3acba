// The game's script image: one list of its classes, registered when the script runtime starts.
#include "Game/GameImage.h"

#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Kits/GameAnalytics.h"
#include "Game/Kits/GoogleMobileAds.h"
#include "Game/Kits/IOSNative.h"
#include "Game/Kits/iTween.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/Pickups.h"
#include "Game/Play/PlatformMoves.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/Crafter.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Screens/Screenshot.h"
#include "Game/Screens/Skins.h"
#include "Game/Scenery/SceneryEffects.h"
#include "Game/Services/Ads.h"
#include "Game/Services/Analytics.h"
#include "Game/Services/GameSettings.h"
#include "Game/Services/IAPs.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/Zentrix/Runtime.h"

namespace game
{

// Gives the script runtime two functions for the game's image: one that registers its classes and
// one that clears its class-wide values. The static object at the end passes both over during
// static initialization. Registration follows the dependencies between classes, so a class comes
// after those its fields name, and it finishes with a reset. The start order is looked up
// separately by exact class name in a small table: "Skins" gives -90, while "Move", which has no
// entry, gives 0.
int ExecutionOrderOf(std::string_view className)
{
    for (const ScriptExecutionOrder& entry : kScriptExecutionOrders)
        if (className == entry.className)
            return entry.order;
    return 0;
}

// Clears the pointers through which scripts reach each other's single instances, so that none
// still leads to an object of an earlier run. A class that gains such a static needs a line here
// or in the reset function of its group.
void ResetGameStatics()
{
    GameState::ResetStatics();
    Generator::This = nullptr;
    IngameUI::This = nullptr;
    Showroom::This = nullptr;
    Skins::This = nullptr;
    Avatar::This = nullptr;
    // Cleared along with the instance, or a death in the next run could still call into objects of
    // the last one.
    Avatar::onDeath = nullptr;
    Music::This = nullptr;
    Scores::This = nullptr;
    CameraCtrl::This = nullptr;
    DeathSomething::This = nullptr;
    StartPlatform::This = nullptr;
    Screenshot::This = nullptr;
    // The kits, ads and services keep statics of their own, which are put back through their own
    // functions.
    ResetPlatformKitStatics();
    Ads::ResetStatics();
    ResetServiceStatics();
    Analytics::instance = nullptr;
}

void RegisterGameClasses()
{
    // Game classes keep their script names in the global script namespace.
    const char* image = zx::kGameImageName;
    // Can come first because its two fields, a table and a string, are of runtime types and name
    // no other game class.
    zx::RegisterClass<GameInfo, zx::Object>(image, "", "GameInfo");
    // The game state's fields name the kits' and services' classes: they come first.
    RegisterPlatformKitClasses(image);
    RegisterMobileAdsClasses(image);
    RegisterAnalyticsKitClasses(image);
    RegisterAnalyticsClasses(image);
    RegisterGameSettingsClasses(image);
    // The string is the name the start-order table is searched by. Changing it here alone would
    // make a lookup of the new name return 0 instead of -100, and the script would lose its place
    // ahead of the others.
    zx::RegisterClass<GameState, api::DuruZizezodov>(image, "", "GameState");
    zx::RegisterClass<IngameUI, api::DuruZizezodov>(image, "", "IngameUI");
    zx::RegisterClass<AvatarSettings, zx::Object>(image, "", "AvatarSettings");
    // The showroom's fields name the machine and the catalogue's classes.
    RegisterCrafterClasses(image);
    RegisterSkinClasses(image);
    zx::RegisterClass<Showroom, api::DuruZizezodov>(image, "", "Showroom");
    RegisterSoftBodyPointClasses(image);
    RegisterQuavelMeshClasses(image);
    RegisterTweenKitClasses(image);
    RegisterMusicClasses(image);
    RegisterScoreClasses(image);
    RegisterChaseClasses(image);
    // After the hazard, which pieces refer to.
    zx::RegisterClass<Move, api::DuruZizezodov>(image, "", "Move");
    RegisterAvatarClasses(image);
    RegisterStartPlatformClasses(image);
    RegisterPlatformMoveClasses(image);
    RegisterGeneratorClasses(image);
    RegisterPickupClasses(image);
    RegisterScreenshotClasses(image);
    RegisterSceneryClasses(image);
    zx::RegisterClass<EveryplayState, api::DuruZizezodov>(image, "", "EveryplayState");
    RegisterAdsClasses(image);
    RegisterPurchaseClasses(image);
    // Ending with the reset gives a first start the same class-wide values as a later one.
    ResetGameStatics();
}

namespace
{
// Nothing refers to this object by name; its constructor does the work, so it has to stay although
// it looks unused. Only the addresses of the functions are passed here, and no class is registered
// by this line itself.
zx::ScriptImageRegistration s_GameImage(zx::kGameImageName, &RegisterGameClasses, &ResetGameStatics);
} // namespace

} // namespace game
