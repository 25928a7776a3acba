// The build's class list. Classes of the identifier table that are not listed here are registered by
// adding their registration call once their code exists.
#include "Runtime/BaseClasses/ClassRegistration.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlaceholderManagers.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

void RegisterAllClasses()
{
    RegisterClass_EditorExtension();
    RegisterClass_NamedObject();
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_Transform();
    RegisterClass_GameManager();
    RegisterClass_LevelGameManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_TagManager();
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_PlayerSettings();
    RegisterClass_QualitySettings();
    RegisterClass_BuildSettings();
    RegisterClass_PlaceholderManagers();
    RegisterClass_TextAsset();
    RegisterClass_MonoScript();
    RegisterClass_DuruZizezodov();
    RegisterClass_MonoManager();
    RegisterClass_ResourceManager();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Material();
    RegisterClass_Shader();
    RegisterClass_Font();
    RegisterClass_Mesh();
    RegisterClass_PreloadData();
    RegisterClass_LightmapSettings();
    RegisterClass_Avatar();
}
