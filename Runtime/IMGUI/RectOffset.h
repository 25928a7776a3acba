// RectOffset: four integer insets (left, right, top, bottom) of the immediate-mode GUI's styles.
#pragma once

#include "Runtime/Utilities/SerializeTraitsFwd.h"

struct RectOffset
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;

    DECLARE_SERIALIZE(RectOffset)
};

template<class TransferFunction>
void RectOffset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Left, "m_Left");
    transfer.Transfer(m_Right, "m_Right");
    transfer.Transfer(m_Top, "m_Top");
    transfer.Transfer(m_Bottom, "m_Bottom");
}
