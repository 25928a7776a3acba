// Native threads known to the runtime: the main thread from start-up, others while attached.
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Utilities/LogAssert.h"

struct ZentrixThread
{
    std::thread::id id;
    bool isMain;
};

namespace
{
// The runtime puts no cap on attached threads (the scripting backend keeps its own slots).
struct ThreadList
{
    std::mutex mutex;
    std::vector<ZentrixThread*> threads;
};

ThreadList& Threads()
{
    static ThreadList* s_List = new ThreadList(); // threads may outlive static destructors
    return *s_List;
}

thread_local ZentrixThread* t_Current = nullptr;

ZentrixThread* Register(bool isMain)
{
    ZentrixThread* record = new ZentrixThread{std::this_thread::get_id(), isMain};
    std::lock_guard<std::mutex> lock(Threads().mutex);
    Threads().threads.push_back(record);
    return record;
}
} // namespace

ZentrixThread* zentrix_thread_attach(ZentrixDomain* domain)
{
    (void)domain; // one domain
    if (!t_Current)
        t_Current = Register(zx::Collector::IsMainThread());
    return t_Current;
}

void zentrix_thread_detach(ZentrixThread* thread)
{
    if (!thread || thread != t_Current)
    {
        ErrorString("A thread can only detach itself from the script runtime");
        return;
    }
    if (thread->isMain)
        return; // the main thread stays known for the life of the runtime
    {
        std::lock_guard<std::mutex> lock(Threads().mutex);
        std::vector<ZentrixThread*>& list = Threads().threads;
        list.erase(std::remove(list.begin(), list.end(), thread), list.end());
    }
    delete thread;
    t_Current = nullptr;
}

ZentrixThread* zentrix_thread_current()
{
    if (!t_Current && zx::Settings().started && zx::Collector::IsMainThread())
        t_Current = Register(true);
    return t_Current;
}
