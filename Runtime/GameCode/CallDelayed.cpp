// DelayedCallManager: adding, running, cancelling and clearing delayed calls.
#include "Runtime/GameCode/CallDelayed.h"

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

// Keeps delayed calls in a multimap ordered by due time and runs the due ones on each Update.
// CallDelayed builds an entry and adds it; Update runs, repeats or drops it, and the cancel
// methods take it out early. A callback may add or cancel entries during a pass, so m_NextIterator
// holds the pass's place and single erasures go through Remove, which keeps that place valid. The
// time stamp makes entries added during a pass wait for the next one. User data is cleaned up when
// its entry ends, not between repeats.
DelayedCallManager::DelayedCallManager(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallObjects.end()), m_TimeStamp(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

// Without user data the clean-up function is not called at all. Callers pass a copy of the entry,
// because the original has been erased by then.
void DelayedCallManager::RunCleanup(const Callback& callback)
{
    if (callback.cleanup && callback.userData)
        callback.cleanup(callback.userData);
}

void DelayedCallManager::Add(const Callback& callback)
{
    // A multimap inserts after the entries with an equal key, which keeps equal due times in order.
    m_CallObjects.insert(Container::value_type(callback.time, callback));
}

void DelayedCallManager::Remove(Container::iterator it)
{
    // If a callback cancels the very entry the pass would visit next, the saved place moves on
    // before the erasure makes it invalid.
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_CallObjects.erase(it);
}

void DelayedCallManager::Update(int modeMask)
{
    TimeManager& time = GetTimeManager();
    const float now = static_cast<float>(time.GetCurTime());
    const int frame = time.GetFrameCount();
    // A new stamp per pass: entries added before this point no longer match it, those added by
    // callbacks from here on do.
    ++m_TimeStamp;

    Container::iterator it = m_CallObjects.begin();
    // The order by due time lets the loop stop at the first entry that is not yet due.
    while (it != m_CallObjects.end() && it->first <= now)
    {
        m_NextIterator = it;
        ++m_NextIterator;

        Callback& entry = it->second;
        // Skipped entries stay queued. An entry waits if it shares no mode bit with this pass, was
        // added during it, or is meant for a later frame: one with frame 11 is passed over in
        // frame 10, while frame -1 never holds an entry back.
        if ((entry.mode & modeMask) == 0 || entry.timeStamp == m_TimeStamp || entry.frame > frame)
        {
            it = m_NextIterator;
            continue;
        }

        // Looked up by id on every run, so an object destroyed in the meantime ends its entry
        // instead of leaving a dangling pointer.
        Object* object = Object::IDToPointerNoThreadCheck(entry.objectInstanceID);
        if (!object)
        {
            const Callback gone = entry;
            Remove(it);
            RunCleanup(gone);
        }
        else if (entry.repeat)
        {
            Callback again = entry;
            // Counts from the old due time, not from now, so a late pass does not shift the
            // rhythm: due at 1.0 with a rate of 0.5, the entry is next due at 1.5 even if it runs
            // at 1.2.
            again.time += again.repeatRate;
            if (again.mode & kWaitForNextFrame)
                again.frame = frame + 1;
            // A rate too small to move a float due time would meet the entry again and again in this
            // pass; such an entry waits for the next pass instead.
            if (again.repeatRate > 0.0f && !(again.time > entry.time))
                again.timeStamp = m_TimeStamp;
            Remove(it);
            // Queued again before the call, so the callback can cancel its own repetition.
            Add(again);
            again.call(object, again.userData);
        }
        else
        {
            const Callback once = entry;
            // Erased before the call, so a callback that cancels itself finds nothing and the user
            // data is cleaned up once, after the call has finished with it.
            Remove(it);
            once.call(object, once.userData);
            RunCleanup(once);
        }
        it = m_NextIterator;
    }
    // Between passes the place is the end, which is never erased, so Remove's test does not match
    // then.
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::CancelCallDelayed(int objectInstanceID, DelayedCall* call, ShouldCancelCall* match,
                                           void* matchData)
{
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        // Steps on before the entry can be erased, since erasing invalidates only the iterator to
        // that entry.
        Container::iterator current = it++;
        const Callback& entry = current->second;
        if (entry.objectInstanceID != objectInstanceID || entry.call != call)
            continue;
        // Without a match function, every entry with this object and call is cancelled.
        if (match && !match(entry.userData, matchData))
            continue;
        const Callback removed = entry;
        Remove(current);
        RunCleanup(removed);
    }
}

void DelayedCallManager::CancelCallDelayed2(int objectInstanceID, DelayedCall* callA, DelayedCall* callB)
{
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator current = it++;
        const Callback& entry = current->second;
        // Either function is enough, so one walk cancels both kinds for the object; user data is
        // not compared.
        if (entry.objectInstanceID != objectInstanceID || (entry.call != callA && entry.call != callB))
            continue;
        const Callback removed = entry;
        Remove(current);
        RunCleanup(removed);
    }
}

void DelayedCallManager::ClearAll()
{
    // Taken out first, so a clean-up that adds or cancels entries works on an empty queue.
    Container entries;
    entries.swap(m_CallObjects);
    // The old place could point into the entries just taken out. With the end here, an Update
    // under way stops after its current entry.
    m_NextIterator = m_CallObjects.end();
    for (Container::value_type& entry : entries)
        RunCleanup(entry.second);
}

void CallDelayed(DelayedCallManager::DelayedCall* call, int objectInstanceID, float delay, void* userData,
                 float repeatRate, DelayedCallManager::CleanupUserData* cleanup, int mode)
{
    DelayedCallManager& manager = GetDelayedCallManager();
    TimeManager& time = GetTimeManager();
    DelayedCallManager::Callback callback;
    // A delay of exactly zero is put one second into the past: at time 10 it is due at 9, so it is
    // due at once and sorts ahead of a delay of 0.5, due at 10.5.
    callback.time = static_cast<float>((delay == 0.0f ? -1.0f : delay) + time.GetCurTime());
    callback.frame = (mode & DelayedCallManager::kWaitForNextFrame) ? time.GetFrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.objectInstanceID = objectInstanceID;
    callback.mode = mode;
    // Added from a callback, the entry carries the running pass's stamp and waits; added between
    // passes, it is free to run once the next Update raises the stamp.
    callback.timeStamp = manager.GetCurrentTimeStamp();
    manager.Add(callback);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // Keeps the id instead of the pointer, so an object that is destroyed earlier is simply not
    // found when the time comes. Both mode bits are set, so either kind of pass can carry it out.
    CallDelayed(&DelayedDestroyCallback, object ? object->GetInstanceID() : 0, delay, nullptr, 0.0f, nullptr,
                DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunFixedFrameRate);
}

// Reached through the queue, this gets an object that Update has just found by its id.
void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object);
}

// Dereferences the manager directly, so it must exist; GetDelayedCallManagerPtr hands back the
// pointer for callers that need to test it.
DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManager));
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(kDelayedCallManager));
}

void RegisterClass_DelayedCallManager()
{
    RegisterInitializeClassCallback(kDelayedCallManagerClassID, &RegisterClassWithSuper<DelayedCallManager>,
                                    nullptr, nullptr, nullptr);
}
