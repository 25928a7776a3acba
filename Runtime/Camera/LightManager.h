// LightManager: the lights enabled on active game objects, in order of activation (an intrusive list whose
// links live in the lights), and the per-object light selection of the forward and vertex-lit paths: which
// active lights light an object as main, additive, vertex or spherical-harmonics light, and how the chosen
// lights reach the device.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"

class Light;
struct VisibleNode;

class LightManager
{
public:
    static void InitializeClass();
    static void CleanupClass();

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    Light* GetFirstLight() const { return m_First; }
    static Light* GetNextLight(const Light& light);
    // Lights of a kind whose culling mask has the layer's bit, in list order.
    std::vector<Light*> GetLights(int kind, int layer) const;

    // Appends one ForwardLightsBlock and its light pointers for an object.
    static void FindForwardLightsForObject(dynamic_array<uint8_t>& dest, const uint32_t* lightIndices, int lightCount,
                                           const ActiveLights& activeLights, const VisibleNode& node, bool lightmapped,
                                           bool dualLightmapsMode, bool vertexLightsOnly, int maxAutoAddLights,
                                           bool disableAddLights, const ColorRGBAf& ambient);
    // Appends a 32-bit count and that many of the most important ActiveLight pointers.
    static void FindVertexLightsForObject(dynamic_array<uint8_t>& dest, const uint32_t* lightIndices, int lightCount,
                                          const ActiveLights& activeLights, const VisibleNode& node);
    static void SetupForwardBaseLights(const ForwardLightsBlock& block);
    static void SetupForwardAddLight(Light& light, float fade);
    static void SetupVertexLights(int count, const ActiveLight* const* lights);
    // Writes the nine coefficients as the seven built-in SH vectors.
    static void SetSHConstants(const float sh[9][3]);
    static void AddLightToSH(const VisibleNode& node, const Light& light, float sh[9][3], float weight);

private:
    Light* m_First = nullptr;
    Light* m_Last = nullptr;
};

// The device's fixed-function light limit as selection uses it (never more than 8).
int GetVertexLightLimit();

LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
