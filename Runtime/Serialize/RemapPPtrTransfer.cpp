// RemapPPtrTransfer: the stack of meta flags in force while references are visited.
#include "Runtime/Serialize/RemapPPtrTransfer.h"

// Keeps the accumulated meta flags on a stack with a cached top; the base entry of no flags
// remains under balanced pushes and pops, so there is always a value to restore.
RemapPPtrTransfer::RemapPPtrTransfer(uint32_t flags, bool readPPtrs)
    : TransferBase(flags)
    , m_GenerateIDFunctor(nullptr)
    , m_CachedMetaMaskStackTop(kNoTransferFlags)
    , m_ReadPPtrs(readPPtrs)
{
    m_MetaMaskStack.reserve(4);
    m_MetaMaskStack.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PushMetaFlag(uint32_t flag)
{
    // Outer flags stay in force: pushing 4 while 1 is set gives 5.
    m_MetaMaskStack.push_back(static_cast<TransferMetaFlags>(flag | m_CachedMetaMaskStackTop));
    m_CachedMetaMaskStackTop = m_MetaMaskStack.back();
}

void RemapPPtrTransfer::PopMetaFlag()
{
    m_MetaMaskStack.pop_back();
    m_CachedMetaMaskStackTop = m_MetaMaskStack.back();
}
