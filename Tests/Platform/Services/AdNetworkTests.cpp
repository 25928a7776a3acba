// The ad network's control words: every view, or only those of the network a word names.
#include <gtest/gtest.h>

#include "Platform/Services/AdNetwork.h"

namespace
{
TEST(AdNetwork, ControlWordsReachEveryViewOrOneNetworksViews)
{
    // No call hands these views to AdNetworkCommand; constructing them is enough for the command
    // to find them, and network is the word it compares with.
    services::AdBannerView native(services::kAdBannerTypeBanner), plugin(services::kAdBannerTypeBanner);
    native.network = "native";
    plugin.network = "plugin";
    services::AdInterstitial platform, pluginAd;
    platform.network = "platform";
    pluginAd.network = "plugin";

    EXPECT_TRUE(services::AdNetworkCommand("banner load plugin"));
    EXPECT_FALSE(native.IsBannerLoaded());
    EXPECT_TRUE(plugin.IsBannerLoaded());
    EXPECT_TRUE(services::AdNetworkCommand("banner load"));
    EXPECT_TRUE(native.IsBannerLoaded());
    // The plugin view is still loaded from the first command, so its staying loaded shows that a
    // failure is filtered by network just as a load is.
    EXPECT_TRUE(services::AdNetworkCommand("banner fail native"));
    EXPECT_FALSE(native.IsBannerLoaded());
    EXPECT_TRUE(plugin.IsBannerLoaded());

    EXPECT_TRUE(services::AdNetworkCommand("interstitial load platform"));
    EXPECT_TRUE(platform.IsLoaded());
    EXPECT_FALSE(pluginAd.IsLoaded());
    EXPECT_TRUE(services::AdNetworkCommand("interstitial load"));
    EXPECT_TRUE(pluginAd.IsLoaded());
    EXPECT_TRUE(services::AdNetworkCommand("interstitial fail plugin"));
    EXPECT_FALSE(pluginAd.IsLoaded());
    EXPECT_EQ(2u, services::AdInterstitials().size());

    // In turn: no action word, an action that is not known, and one word more than the network
    // name.
    for (const char* bad : {"banner", "interstitial dance", "banner load native now"})
        EXPECT_FALSE(services::AdNetworkCommand(bad)) << bad;
}
} // namespace
