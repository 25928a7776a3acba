// Fuzz target: the input manager's stored axis layout, read into a fresh manager and used for a frame.
// fuzz-link: velto_engine
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    InputManager* input = static_cast<InputManager*>(
        Object::Produce(kInputManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    const std::vector<uint8_t> bytes(data, data + size);
    ReadObjectFromVector(input, bytes);
    input->CheckConsistency();
    // What a frame does with the layout: every axis steps, and scripts read them by name and as buttons.
    input->SetKeyState(StringToKey("right"), true);
    input->ProcessInput(0.05f);
    for (const InputAxis& axis : input->GetAxes())
    {
        input->GetAxis(axis.m_Name);
        input->GetButtonDown(axis.m_Name);
    }
    std::vector<uint8_t> again;
    WriteObjectToVector(*input, &again);
    DestroySingleObject(input);
    return 0;
}
