// PlayerSettings: the project's player options (orientation, display buffers, target graphics level,
// rendering path, colour space, default cursor, bundle identifier) and the stored options of other
// targets that this player keeps but never reads.
#pragma once

#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector2.h"

struct AspectRatios
{
    bool m_Others = true;
    bool m_4_3 = true;
    bool m_5_4 = true;
    bool m_16_10 = true;
    bool m_16_9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PlayerSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()

    PlayerSettings(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kPlayerSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kPlayerSettingsClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass() {}

    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    bool GetAutoRotationAllowed(int orientation) const;
    int GetRenderingPathRuntime() const { return m_MobileRenderingPath; }
    // The stored colour space, or gamma (0) when the device lacks sRGB support.
    int GetValidatedColorSpace() const;
    // Hands the default cursor to the cursor registry when a graphics device exists.
    void InitializeCursor();

    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetGlesGraphics;
    int targetIOSGraphics;
    int targetResolution;
    int accelerometerFrequency;
    std::string companyName;
    std::string productName;
    // The cursor texture; typed as a plain object reference until textures exist.
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;
    int m_MobileRenderingPath;
    int m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_UseDX11;
    bool m_Stereoscopic3D;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool prepareIOSForRecording;
    bool enableHWStatistics;
    bool usePlayerLog;
    bool stripPhysics;
    bool forceSingleInstance;
    bool resizableWindow;
    bool useMacAppStoreValidation;
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    int macFullscreenMode;
    int d3d9FullscreenMode;
    bool d3d11ForceExclusiveMode;
    unsigned int xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    int videoMemoryForVertexBuffers;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;

    // Not stored: nothing in the player sets it.
    std::string absoluteURL;
};

PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
// The colour space in use: GetValidatedColorSpace of the player settings, or kUninitializedColorSpace (-1)
// while none exist.
int GetActiveColorSpace();

void RegisterClass_PlayerSettings();
