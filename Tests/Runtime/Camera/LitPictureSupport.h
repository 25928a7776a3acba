// Helpers the lit-scene picture tests share: a directional light, a read-back frame, colour checks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Support/PictureCompare.h"

namespace litpictures
{
inline int ToByteValue(float v)
{
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A directional light shining along `direction`.
inline Light* MakeSun(const Vector3f& direction, const ColorRGBAf& colour)
{
    Velto::GameObject* go = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Quaternionf rotation;
    LookRotationToQuaternion(Normalize(direction), Vector3f(0, 1, 0), &rotation);
    go->GetTransform().SetRotation(rotation);
    Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    light->SetType(kLightDirectional);
    light->SetColor(colour);
    return light;
}

// One frame of every camera, read back as a square of `size` pixels.
inline picture::Image RenderLitFrame(GfxDevice& device, int size)
{
    device.BeginFrame();
    RenderManager::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
    device.EndFrame();
    return ReadBackPicture(size);
}

// The whole picture compared with the expected one (quads as the formula's colours) and written out.
inline void ExpectPicture(const char* name, const picture::Image& expected, const picture::Image& actual)
{
    const picture::Result result = picture::Compare(std::string("es3-") + name, expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}

inline void FillRGB(picture::Image& image, int x0, int y0, int x1, int y1, const ColorRGBAf& c, int alpha)
{
    const uint8_t colour[4] = {uint8_t(ToByteValue(c.r)), uint8_t(ToByteValue(c.g)), uint8_t(ToByteValue(c.b)),
                               uint8_t(alpha)};
    image.Fill(x0, y0, x1, y1, colour);
}

inline void ExpectNear(const uint8_t* pixel, const ColorRGBAf& c, const char* where)
{
    EXPECT_NEAR(ToByteValue(c.r), pixel[0], 2) << where;
    EXPECT_NEAR(ToByteValue(c.g), pixel[1], 2) << where;
    EXPECT_NEAR(ToByteValue(c.b), pixel[2], 2) << where;
}
} // namespace litpictures
