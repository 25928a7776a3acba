// DelayedCallManager: the engine's timer queue. Entries run a native callback on an object at a later
// time, once or repeatedly, at the frame points chosen by their mode mask.
#pragma once

#include <map>

#include "Runtime/BaseClasses/GameManager.h"

class DelayedCallManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool ShouldCancelCall(void* userData, void* cancelData);

    // The frame points an entry may run at; kWaitForNextFrame only gates it to a later frame.
    enum
    {
        kRunFixedFrameRate = 1,
        kRunDynamicFrameRate = 2,
        kRunStartupFrame = 4,
        kWaitForNextFrame = 8,
        kAfterLoadingCompleted = 16,
        kEndOfFrame = 32,
    };

    struct Callback
    {
        float time;
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        int objectInstanceID;
        int mode;
        int timeStamp;
    };

    DelayedCallManager(ObjectMemLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    static constexpr int GetClassIDStatic() { return kDelayedCallManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kDelayedCallManagerClassID; }

    virtual void Update(int modeMask);

    // Removes the object's entries with that callback whose user data `match` accepts (all when null).
    void CancelCallDelayed(int objectInstanceID, DelayedCall* call, ShouldCancelCall* match, void* matchData);
    void CancelCallDelayed2(int objectInstanceID, DelayedCall* callA, DelayedCall* callB);
    // Runs the clean-up of every entry that has user data, then empties the queue.
    void ClearAll();

    void Add(const Callback& callback);
    int GetCurrentTimeStamp() const { return m_TimeStamp; }
    size_t GetEntryCount() const { return m_CallObjects.size(); }

private:
    typedef std::multimap<float, Callback> Container;
    void Remove(Container::iterator it);
    static void RunCleanup(const Callback& callback);

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int m_TimeStamp;
};

// Adds an entry; a delay of exactly 0 makes it due at once, before entries due "now".
void CallDelayed(DelayedCallManager::DelayedCall* call, int objectInstanceID, float delay = -1.0f,
                 void* userData = nullptr, float repeatRate = 0.0f,
                 DelayedCallManager::CleanupUserData* cleanup = nullptr,
                 int mode = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunFixedFrameRate);

// Destroys `object` (may be null) once `delay` seconds have passed.
void DestroyObjectDelayed(Object* object, float delay);
void DelayedDestroyCallback(Object* object, void* userData);

DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

void RegisterClass_DelayedCallManager();
