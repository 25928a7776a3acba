// The cross-promotion's shared delegate: puts a ready interstitial on top of the engine view and keeps it
// alive until it removes itself.
#pragma once

#include <memory>
#include <vector>

class Interstitiel;

class BrumtideCPDelegate
{
public:
    static BrumtideCPDelegate& sharedInstance();

    void interstitielDidLoad(Interstitiel& interstitial);
    // The interstitial left the screen: its object may go.
    void interstitielDidClose(Interstitiel& interstitial);
    const std::vector<std::shared_ptr<Interstitiel>>& GetShown() const { return m_Shown; }
    // Back to none shown (tests).
    void Reset();

private:
    std::vector<std::shared_ptr<Interstitiel>> m_Shown;
};
