// IAnimationStateNetworkProvider: the legacy animation's state for network sync; null until registered.
#pragma once

// Carries a legacy animation's states out to network code and back in as an array with a count,
// through one registered provider.
class Animation;
struct AnimationStateForNetwork;

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    // The element type is only declared here, so code that allocates the array needs its full
    // definition.
    virtual void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) = 0;
    virtual void SetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) = 0;
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
