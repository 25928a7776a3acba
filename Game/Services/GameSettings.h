// The game's account values (the ad identifiers, the store's host and the game's store identifier, the
// share link, the cross-promotion server), from the "GameSettings" text asset in Resources: "key=value" lines. They are empty when
// the asset is missing or damaged (logged once), which leaves advertising off.
#pragma once

#include <string>

#include "Platform/Zentrix/ClassBuilder.h"

namespace game
{

class GameSettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GameSettings>& b);
    void Ctor();

    // Read on first use and kept.
    static zx::Ref<GameSettings> get_Instance();
    static inline zx::Ref<GameSettings> _instance;
    // Text read in place of the asset's (a host's test accounts and servers); empty uses the asset.
    static inline std::string s_OverrideText;

    zx::Ref<zx::String> facebookBannerId;
    zx::Ref<zx::String> adMobBannerId;
    zx::Ref<zx::String> adMobInterstitialId;
    zx::Ref<zx::String> storeHost;
    zx::Ref<zx::String> appleId;
    zx::Ref<zx::String> shareLink;
    // The cross-promotion server's scheme and host; empty leaves the cross-promotion off.
    zx::Ref<zx::String> promotionServer;

    // Reads the lines into this; false (with the reason) for a line that is no "key=value" of a known key.
    bool Read(const std::string& text, std::string& error);
    // Whether Read would take the text (the reason when not), without a script object.
    static bool Check(const std::string& text, std::string& error);
};

void RegisterGameSettingsClasses(const char* image);

} // namespace game
