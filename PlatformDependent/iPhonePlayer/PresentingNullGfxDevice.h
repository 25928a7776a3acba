// PresentingNullGfxDevice: the null graphics device as the player runs it headless: it draws nothing and
// hands each presented frame to the shell like a real device's present does.
#pragma once

#include "Runtime/GfxDevice/NullGfxDevice.h"

class PresentingNullGfxDevice : public NullGfxDevice
{
public:
    void PresentFrame() override;
};
