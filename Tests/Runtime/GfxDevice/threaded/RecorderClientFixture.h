// Fixture of the tests that run a device client over a recording device: `Recorder::Create` stands in for
// the Metal device's creator, so the client factory makes the recorder its real device; the creator, the
// devices and the threading mode are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

template<class Recorder>
class RecorderClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousCreator = GetGfxDeviceCreator(kGfxRendererMetal);
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        SetGfxDeviceCreator(kGfxRendererMetal, &Recorder::Create);
    }
    void TearDown() override
    {
        SetGfxDeviceCreator(kGfxRendererMetal, m_PreviousCreator);
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    GfxDeviceCreator m_PreviousCreator = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
};
