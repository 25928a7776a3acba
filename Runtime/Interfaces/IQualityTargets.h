// IQualityTargets: where a quality level takes effect: texture filtering and size limits, the level-of-
// detail bias and limit, and the resolution the screen asks for. The texture, level-of-detail and screen
// modules answer it once they exist; until one registers, quality changes reach nothing.
#pragma once

class IQualityTargets
{
public:
    virtual ~IQualityTargets() {}
    virtual void SetAnisoLimit(int limit) = 0;
    virtual void SetMasterTextureLimit(int limit, bool updateTextures) = 0;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;
    // Asks the screen manager for its pending (else current) resolution again.
    virtual void RequestCurrentResolution() = 0;
};

IQualityTargets* GetIQualityTargets();
void SetIQualityTargets(IQualityTargets* targets);
