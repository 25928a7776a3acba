// PlayerSettings: defaults, the stored layout with its upgrade conversions, and the queries.
#include "Runtime/Misc/Settings/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Misc/Cursors/Cursors.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// The quoted names are the stored field names and differ from the members, so they must stay as
// they are even if a member is renamed. The alignment closes the run of five bools, so the field
// that follows this struct starts aligned.
template<class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_4_3, "4:3");
    transfer.Transfer(m_5_4, "5:4");
    transfer.Transfer(m_16_10, "16:10");
    transfer.Transfer(m_16_9, "16:9");
    transfer.Transfer(m_Others, "Others");
    transfer.Align();
}

// These values hold until data is read over them. Strings and references not listed, such as
// companyName and defaultCursor, start out empty. The rendering path and colour space defaults lie
// within the ranges CheckConsistency enforces.
PlayerSettings::PlayerSettings(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), AndroidProfiler(false), defaultScreenOrientation(4), targetDevice(2),
      targetGlesGraphics(1), targetIOSGraphics(-1), targetResolution(0), accelerometerFrequency(60),
      defaultScreenWidth(1024), defaultScreenHeight(768), defaultScreenWidthWeb(960), defaultScreenHeightWeb(600),
      m_RenderingPath(1), m_MobileRenderingPath(1), m_ActiveColorSpace(0), m_MTRendering(true),
      m_MobileMTRendering(false), m_UseDX11(true), m_Stereoscopic3D(false), iosShowActivityIndicatorOnLoading(-1),
      androidShowActivityIndicatorOnLoading(-1), displayResolutionDialog(1), allowedAutorotateToPortrait(true),
      allowedAutorotateToPortraitUpsideDown(true), allowedAutorotateToLandscapeRight(true),
      allowedAutorotateToLandscapeLeft(true), useOSAutorotation(true), use32BitDisplayBuffer(true),
      use24BitDepthBuffer(true), defaultIsFullScreen(true), defaultIsNativeResolution(true), runInBackground(false),
      captureSingleScreen(false), overrideIPodMusic(false), prepareIOSForRecording(false), enableHWStatistics(true),
      usePlayerLog(true), stripPhysics(false), forceSingleInstance(false), resizableWindow(false),
      useMacAppStoreValidation(false), gpuSkinning(false), xboxPIXTextureCapture(false), xboxEnableAvatar(false),
      xboxEnableKinect(false), xboxEnableKinectAutoTracking(false), xboxEnableFitness(false),
      visibleInBackground(false), macFullscreenMode(2), d3d9FullscreenMode(1), d3d11ForceExclusiveMode(false),
      xboxSpeechDB(0), xboxEnableHeadOrientation(false), xboxEnableGuest(false), videoMemoryForVertexBuffers(0),
      iPhoneBundleIdentifier("com.Company.ProductName"), metroEnableIndependentInputSource(false),
      metroEnableLowLatencyPresentationAPI(false)
{
}

// One routine describes the layout for both reading and writing, so the order of calls and the
// quoted names are the format. A new field has to go in at the same place in the data, and each
// run of bools is followed by an alignment before wider values resume.
template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A single bool comes before a run of integers, so the padding is needed here already.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    // The conversion below must follow this call, since it works on the value just transferred. It
    // isn't limited to reading, and repeating it is harmless because 4 is not converted again.
    transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
    // Older data used 9000 for the level now numbered 4.
    if (targetIOSGraphics == 9000)
        targetIOSGraphics = 4;
    transfer.Transfer(targetResolution, "targetResolution");
    // Renumbers two older values: 2 becomes 0 and 1 becomes 6. Neither result matches either test,
    // so running the conversion again changes nothing, and other values pass through untouched.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    // This width and the height after it are also accepted under the older names that
    // InitializeClass registers.
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    // Closes the four bools from m_MTRendering to m_Stereoscopic3D; the integers after it start
    // aligned.
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    // Seven bools precede this, from allowedAutorotateToPortrait on. The alignment splits them
    // from the next run of bools, so moving a flag across it changes the layout on both sides.
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // This stored name and the next contain spaces and differ from their members; changing them to
    // match the code would change the names in the format.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    // Ends the longest run, nineteen bools from defaultIsFullScreen to visibleInBackground. A flag
    // added to the run shifts every byte after it, up to this padding or beyond.
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    // Only one bool lies between the integers here, yet it needs its own padding.
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    // The nested struct aligns itself at its end, so the string after it needs no extra call.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::InitializeClass()
{
    // Maps the older field name, given second, to the name Transfer uses now, given third. The new
    // name must equal the string in Transfer exactly, and the registration has to be in place
    // before older data is read.
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostInitializeClass()
{
    // The settings may not be loaded when this callback runs; then there is no cursor to set up
    // and nothing happens.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->InitializeCursor();
}

void PlayerSettings::InitializeCursor()
{
    // Without a graphics device the request is dropped rather than queued, so a load that comes
    // too early relies on PostInitializeClass calling again later.
    if (!IsGfxDevice())
        return;
    // The lookup result is handed on untested, together with the hotspot, so a cursor that isn't
    // found reaches InitializeCursors as it is.
    Cursors::InitializeCursors(Object::IDToPointerNoThreadCheck(defaultCursor.GetInstanceID()), cursorHotspot);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The managers' own load (mode 3) leaves the cursor to PostInitializeClass, once graphics start.
    if (mode == kDidLoadFromDisk || mode == kDidLoadThreaded)
        InitializeCursor();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps to 0 through 2: a stored -1 becomes 0 and a stored 5 becomes 2.
    m_RenderingPath = m_RenderingPath < 0 ? 0 : (m_RenderingPath > 2 ? 2 : m_RenderingPath);
    // Clamps to 0 or 1, so GetValidatedColorSpace can return the field without checking its range.
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    // Accepts the four fixed orientations, 0 to 3. Any other value logs an error and counts as not
    // allowed, including 4, which is the default of defaultScreenOrientation, so callers must not
    // pass that setting straight in.
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default: ErrorString("orientation out of range"); return false;
    }
}

int PlayerSettings::GetValidatedColorSpace() const
{
    // sRGB textures and render targets both supported: the graphics device module answers.
    const bool supported = RunEngineQuery(kEngineQueryGraphicsSupportsSRGB);
    // Falls back to 0 when the device lacks support: a project set to 1 then gets 0. The stored
    // field is left alone, so the answer follows the device and not an earlier call.
    return supported ? m_ActiveColorSpace : 0;
}

PlayerSettings& GetPlayerSettings()
{
    // For callers that know the settings are loaded; the pointer is dereferenced without a test.
    return *static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(kPlayerSettings));
}

int GetActiveColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing settings give a value of their own instead of 0, so a caller can tell "not loaded
    // yet" from a colour space that was really chosen.
    return settings ? settings->GetValidatedColorSpace() : kUninitializedColorSpace;
}

void RegisterClass_PlayerSettings()
{
    // Unlike the other two managers here, this class passes real callbacks: the first registers
    // the older field names, the second sets the cursor up once graphics have started.
    RegisterInitializeClassCallback(kPlayerSettingsClassID, &RegisterClassWithSuper<PlayerSettings>,
                                    &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass,
                                    &PlayerSettings::CleanupClass);
}
