// Lens flares: the flare asset's drawing data and the process-wide flare manager that keeps one entry per
// light with a flare, fades each entry's visibility per camera by a ray cast, and draws the visible ones as
// chains of textured quads. No data can create a flare or a flare layer, so only tests reach this path.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class ChannelAssigns;
class Object;

// The flare asset's fields that drawing reads (not an engine object in this build).
class Flare
{
public:
    struct Element
    {
        int cellIndex = 0;
        float lineOffset = 0.0f;
        float size = 1.0f;
        ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
        bool tintByLight = false;
        bool rotateToCentre = false;
        bool scaleWithBrightness = false;
        bool fadeWithBrightness = false;
    };
    Object* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int textureLayout = 0;
    std::vector<Element> elements;
    bool useFog = false;
    float halfTexel[2] = {-1.0f, -1.0f};

    // UV cell (u0, v0, u1, v1) of a cell index for the layout and half-texel.
    static void GetCell(int layout, int cellIndex, float hx, float hy, float out[4]);

    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float uv[2];
    };
    // The quads of every element for a flare at view position p (four vertices per element).
    void BuildQuads(const Vector3f& p, float brightness, const ColorRGBAf& lightColor, std::vector<Vertex>& out);
    // Draws the quads through the device's dynamic buffer with the channels of the set pass.
    void Render(const Vector3f& p, float brightness, const ColorRGBAf& lightColor, const ChannelAssigns& channels);
};

class FlareManager
{
public:
    struct FlareEntry
    {
        ColorRGBAf color;
        Vector3f position;
        Flare* flare;
        uint32_t layers;
        uint32_t ignoreLayers;
        float brightness;
        float fadeSpeed;
        bool isDirectional;
        bool inUse;
    };

    static FlareManager& Get();
    // Forgets entries and cameras (tests).
    static void Cleanup();

    // Reuses the first free entry, else appends one; every camera's visibility of it starts at 0.
    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool isDirectional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers);
    void DeleteFlare(int handle);

    // A camera gets a visibility list (one 0 per entry) when it first asks; a camera without one draws none.
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);
    std::vector<float>* GetVisibilities(const Camera& camera);

    // Moves one entry's visibility toward its target; fading out takes twice as long as fading in.
    static float StepVisibility(float visibility, float target, float step);
    // Updates the camera's visibilities: targets from the viewport position and a ray cast (no ray-cast
    // interface: nothing blocks), step = fade speed × delta time.
    void Update(const Camera& camera, float deltaTime);

    // Draws the visible flares of the render manager's current camera ("Hidden/Internal-Flare").
    void RenderFlares(float deltaTime);

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<FlareEntry> m_Entries;
    std::map<const Camera*, std::vector<float>> m_Visibility;
};
