// A fixed list of six parameterless callbacks, and the engine's eight global callback lists.
#pragma once

class CallbackArray
{
public:
    typedef void (*FunctionType)();
    static constexpr int kMaxCallback = 6;

    // Takes the first empty slot; with all six used the call is ignored.
    void Register(FunctionType function);
    // Empties every slot holding the function.
    void Unregister(FunctionType function);
    void Invoke();

private:
    FunctionType m_Callbacks[kMaxCallback] = {};
};

struct GlobalCallbacks
{
    CallbackArray levelLoaded;               // 0: after the level-loaded message reached every object
    CallbackArray didReloadDomain;           // 1: never invoked in this system
    CallbackArray didUnloadScene;            // 2: the game scene has been unloaded
    CallbackArray unused3;
    CallbackArray unused4;
    CallbackArray initializedEngineGraphics; // 5: graphics initialised and default shaders loaded
    CallbackArray unused6;
    CallbackArray unused7;

    static GlobalCallbacks& Get();
};
