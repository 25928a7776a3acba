// The particle systems' view of the quality settings: the current level's ray budget for world collision,
// 0 without quality settings (no world-collision rays at medium and low quality).
#include "Runtime/Misc/Settings/ParticleSettingsQuery.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/Settings/QualitySettings.h"

namespace
{
class QualityParticleSettings : public ParticleSettingsQuery
{
public:
    int GetParticleRaycastBudget() override
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        if (quality == nullptr || quality->GetQualitySettingsCount() == 0)
            return 0;
        return quality->GetCurrent().particleRaycastBudget;
    }
};

QualityParticleSettings s_ParticleSettings;
} // namespace

void InstallParticleSettingsQuery()
{
    SetParticleSettingsQuery(&s_ParticleSettings);
}
