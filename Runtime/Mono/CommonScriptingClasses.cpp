// Filling the common script classes: one lookup per entry, errors for missing required entries.
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
typedef CommonScriptingClasses C;

enum EntryKind
{
    kRequiredClass,
    kOptionalClass,
    kRequiredMethod,
    kOptionalMethod,
    kRequiredAttribute,
    kOptionalAttribute,
};

struct Entry
{
    EntryKind kind;
    const char* assembly;
    const char* nameSpace;
    const char* className;
    const char* methodName;
    ScriptingClassPtr C::*classSlot;
    ScriptingMethodZentrix C::*methodSlot;
};

// Slot order: required engine classes, required core-library classes, optional engine classes, required
// methods, optional methods, attribute classes of the engine image.
const Entry kEntries[] = {
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "DuruZizezodov", nullptr, &C::duruZizezodov, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Component", nullptr, &C::component, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "ScriptableObject", nullptr, &C::scriptableObject, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Vector2", nullptr, &C::vector2, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Vector3", nullptr, &C::vector3, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Vector4", nullptr, &C::vector4, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Rect", nullptr, &C::rect, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "RectOffset", nullptr, &C::rectOffset, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Quaternion", nullptr, &C::quaternion, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Matrix4x4", nullptr, &C::matrix4x4, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Bounds", nullptr, &C::bounds, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Resolution", nullptr, &C::resolution, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Particle", nullptr, &C::particle, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Color", nullptr, &C::color, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Color32", nullptr, &C::color32, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Camera", nullptr, &C::camera, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "RenderTexture", nullptr, &C::renderTexture, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "LayerMask", nullptr, &C::layerMask, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "SerializeField", nullptr, &C::serializeField, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "WaitForSeconds", nullptr, &C::waitForSeconds, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "WaitForFixedUpdate", nullptr, &C::waitForFixedUpdate, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "WaitForEndOfFrame", nullptr, &C::waitForEndOfFrame, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "CharacterInfo", nullptr, &C::characterInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AssetBundleCreateRequest", nullptr, &C::assetBundleCreateRequest, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Coroutine", nullptr, &C::coroutine, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Event", nullptr, &C::event, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Object", nullptr, &C::object, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "ISerializationCallbackReceiver", nullptr, &C::iSerializationCallbackReceiver, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "GUIStyle", nullptr, &C::gUIStyle, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "TextGenerator", nullptr, &C::textGenerator, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AnimationCurve", nullptr, &C::animationCurve, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Keyframe", nullptr, &C::keyframe, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "BoneWeight", nullptr, &C::boneWeight, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AnimationEvent", nullptr, &C::animationEvent, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AssetBundleRequest", nullptr, &C::assetBundleRequest, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "ResourceRequest", nullptr, &C::resourceRequest, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AsyncOperation", nullptr, &C::asyncOperation, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "CacheIndex", nullptr, &C::cacheIndex, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Event", nullptr, &C::event2, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Gradient", nullptr, &C::gradient, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "GradientColorKey", nullptr, &C::gradientColorKey, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "GradientAlphaKey", nullptr, &C::gradientAlphaKey, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AnimatorStateInfo", nullptr, &C::animatorStateInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AnimatorTransitionInfo", nullptr, &C::animatorTransitionInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "AnimationInfo", nullptr, &C::animationInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "SkeletonBone", nullptr, &C::skeletonBone, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "HumanBone", nullptr, &C::humanBone, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "UIVertex", nullptr, &C::uIVertex, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "UICharInfo", nullptr, &C::uICharInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "UILineInfo", nullptr, &C::uILineInfo, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, &C::gameCenterPlatform, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr, &C::gcScoreData, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr, &C::gcAchievementData, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, &C::gcAchievementDescriptionData, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr, &C::gcUserProfileData, nullptr},
    {kRequiredClass, kEngineAssemblyName, "VeltoEngine", "Display", nullptr, &C::display, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Enum", nullptr, &C::systemEnum, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System.Collections", "IEnumerator", nullptr, &C::iEnumerator, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Object", nullptr, &C::systemObject, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "IntPtr", nullptr, &C::systemIntPtr, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "UInt16", nullptr, &C::systemUInt16, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "UInt32", nullptr, &C::systemUInt32, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Int16", nullptr, &C::systemInt16, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Boolean", nullptr, &C::systemBoolean, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "MulticastDelegate", nullptr, &C::systemMulticastDelegate, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Byte", nullptr, &C::systemByte, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Int32", nullptr, &C::systemInt32, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Int64", nullptr, &C::systemInt64, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "String", nullptr, &C::systemString, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Single", nullptr, &C::systemSingle, nullptr},
    {kRequiredClass, kCorLibAssemblyName, "System", "Double", nullptr, &C::systemDouble, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "RaycastHit", nullptr, &C::raycastHit, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "RaycastHit2D", nullptr, &C::raycastHit2D, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "AnimationState", nullptr, &C::animationState, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "Collider", nullptr, &C::collider, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "WWW", nullptr, &C::wWW, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "Mesh", nullptr, &C::mesh, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "Collision", nullptr, &C::collision, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ContactPoint", nullptr, &C::contactPoint, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ControllerColliderHit", nullptr, &C::controllerColliderHit, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "Collision2D", nullptr, &C::collision2D, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ContactPoint2D", nullptr, &C::contactPoint2D, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "RPC", nullptr, &C::rPC, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "HostData", nullptr, &C::hostData, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "BitStream", nullptr, &C::bitStream, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "NetworkPlayer", nullptr, &C::networkPlayer, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "NetworkViewID", nullptr, &C::networkViewID, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "NetworkMessageInfo", nullptr, &C::networkMessageInfo, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "Terrain", nullptr, &C::terrain, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "DetailPrototype", nullptr, &C::detailPrototype, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "TreePrototype", nullptr, &C::treePrototype, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "TreeInstance", nullptr, &C::treeInstance, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "SplatPrototype", nullptr, &C::splatPrototype, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "CachedFile", nullptr, &C::cachedFile, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ImageEffectOpaque", nullptr, &C::imageEffectOpaque, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ImageEffectTransformsToLDR", nullptr, &C::imageEffectTransformsToLDR, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ProceduralPropertyDescription", nullptr, &C::proceduralPropertyDescription, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "WebCamDevice", nullptr, &C::webCamDevice, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ADBannerView", nullptr, &C::aDBannerView, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "ADInterstitialAd", nullptr, &C::aDInterstitialAd, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "LocalNotification", nullptr, &C::localNotification, nullptr},
    {kOptionalClass, kEngineAssemblyName, "VeltoEngine", "RemoteNotification", nullptr, &C::remoteNotification, nullptr},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "Font", "InvokeTextureRebuilt_Internal", nullptr, &C::invokeTextureRebuiltInternal},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", nullptr, &C::onBeforeSerialize},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", nullptr, &C::onAfterDeserialize},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "SetupCoroutine", "InvokeMember", nullptr, &C::invokeMember},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "SetupCoroutine", "InvokeStatic", nullptr, &C::invokeStatic},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "AttributeHelperEngine", "CheckIsEditorScript", nullptr, &C::checkIsEditorScript},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "StackTraceUtility", "ExtractStackTrace", nullptr, &C::extractStackTrace},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", nullptr, &C::extractStringFromExceptionInternal},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "StackTraceUtility", "PostprocessStacktrace", nullptr, &C::postprocessStacktrace},
    {kRequiredMethod, kCorLibAssemblyName, "System.Collections", "IEnumerator", "MoveNext", nullptr, &C::moveNext},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "Application", "CallLogCallback", nullptr, &C::callLogCallback},
    {kRequiredMethod, kCorLibAssemblyName, "System.Collections", "IEnumerator", "get_Current", nullptr, &C::getCurrent},
    {kRequiredMethod, kCorLibAssemblyName, "System", "IDisposable", "Dispose", nullptr, &C::dispose},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "AttributeHelperEngine", "GetRequiredComponents", nullptr, &C::getRequiredComponents},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", nullptr, &C::getParentTypeDisallowingMultipleInclusion},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "GUIUtility", "BeginGUI", nullptr, &C::beginGUI},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "GUIUtility", "EndGUI", nullptr, &C::endGUI},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "GUI", "CallWindowDelegate", nullptr, &C::callWindowDelegate},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "Event", "Internal_MakeMasterEventCurrent", nullptr, &C::internalMakeMasterEventCurrent},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "SendMouseEvents", "DoSendMouseEvents", nullptr, &C::doSendMouseEvents},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "StackTraceUtility", "SetProjectFolder", nullptr, &C::setProjectFolder},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "Display", "RecreateDisplayList", nullptr, &C::recreateDisplayList},
    {kRequiredMethod, kEngineAssemblyName, "VeltoEngine", "Display", "FireDisplaysUpdated", nullptr, &C::fireDisplaysUpdated},
    {kOptionalMethod, kEngineAssemblyName, "VeltoEngine", "ADBannerView", "FireBannerWasClicked", nullptr, &C::fireBannerWasClicked},
    {kOptionalMethod, kEngineAssemblyName, "VeltoEngine", "ADBannerView", "FireBannerWasLoaded", nullptr, &C::fireBannerWasLoaded},
    {kOptionalMethod, kEngineAssemblyName, "VeltoEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", nullptr, &C::fireInterstitialWasLoaded},
    {kRequiredAttribute, kEngineAssemblyName, "VeltoEngine", "HideInInspector", nullptr, &C::hideInInspector, nullptr},
    {kOptionalAttribute, kEngineAssemblyName, "VeltoEngine", "FormerlySerializedAsAttribute", nullptr, &C::formerlySerializedAsAttribute, nullptr},
    {kRequiredAttribute, kEngineAssemblyName, "VeltoEngine", "SerializePrivateVariables", nullptr, &C::serializePrivateVariables, nullptr},
};
} // namespace

ScriptingClassPtr RequireType(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = scripting_class_from_fullname(assembly, nameSpace, name);
    if (!klass)
        DebugStringToFile(Format("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str(), 0, __FILE__,
                          __LINE__, kError);
    return klass;
}

ScriptingMethodZentrix RequireMethod(const char* assembly, const char* nameSpace, const char* className,
                                     const char* methodName)
{
    ScriptingMethodZentrix method = GetScriptingMethodRegistry().GetMethod(assembly, nameSpace, className, methodName, 0);
    if (!method.IsValid())
        DebugStringToFile(Format("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className).c_str(),
                          0, __FILE__, __LINE__, kError);
    return method;
}

void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    MonoManager* manager = GetMonoManagerPtr();
    for (const Entry& e : kEntries)
    {
        switch (e.kind)
        {
        case kRequiredClass:
            classes.*e.classSlot = RequireType(e.assembly, e.nameSpace, e.className);
            break;
        case kOptionalClass:
            classes.*e.classSlot = scripting_class_from_fullname(e.assembly, e.nameSpace, e.className);
            break;
        case kRequiredMethod:
            classes.*e.methodSlot = RequireMethod(e.assembly, e.nameSpace, e.className, e.methodName);
            break;
        case kOptionalMethod:
            classes.*e.methodSlot = GetScriptingMethodRegistry().GetMethod(e.assembly, e.nameSpace, e.className, e.methodName, 0);
            break;
        case kRequiredAttribute:
        case kOptionalAttribute:
            classes.*e.classSlot =
                manager ? manager->GetBuiltinMonoClass(e.className, e.kind == kOptionalAttribute) : nullptr;
            break;
        }
    }
    classes.floatSingleArray = classes.systemSingle ? scripting_array_class_get(classes.systemSingle, 1) : nullptr;
}
