// HaloManager: the halos of the lights that draw one, as one list of camera-facing glows drawn in one
// batch when the render queue reaches 3000. A per-scene manager (slot 19) that stores nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class HaloManager : public LevelGameManager, public Renderable
{
public:
    typedef LevelGameManager Super;
    HaloManager(ObjectMemLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ~HaloManager() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kHaloManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kHaloManagerClassID; }

    struct Halo
    {
        Vector3f position;
        ColorRGBA32 color;
        float size;
        int32_t handle;
        uint32_t layers;
    };

    // Registers the manager as a camera renderable at queue 3000.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // 1 for the first halo, else the last one's handle + 1.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layers);
    void DeleteHalo(int handle);
    void RenderRenderable(const CullResults& cullResults) override;

    const std::vector<Halo>& GetHalos() const { return m_Halos; }

    // The view-space vertices of one frame's halos (21 per halo drawn); the picture tests read it.
    struct HaloVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float uv[2];
    };
    // Fills the vertices of the first min(count, 3120) halos seen by a camera with that mask and view.
    static void BuildHaloVertices(const std::vector<Halo>& halos, uint32_t cullingMask, const Matrix4x4f& view,
                                  std::vector<HaloVertex>& out);

private:
    std::vector<Halo> m_Halos;
    bool m_Registered = false;
};

// Manager-context slot 19; null while no level is loaded.
HaloManager* GetHaloManagerPtr();

void RegisterClass_HaloManager();
