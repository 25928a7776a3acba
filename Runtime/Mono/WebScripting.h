// The native-to-script message queue: plugins name a game object (a "/" path of names), a script method
// and a string, from any thread; the main thread delivers the queue once per frame as script messages.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct WebMessage
{
    std::string objectName;
    std::string methodName;
    std::string message;
};

class WebScripting
{
public:
    // The process-wide queue, made on first use by whichever thread asks first.
    static WebScripting& Get();

    // Appends in order; safe from any thread.
    void AddSendMessages(size_t count, const WebMessage* messages);
    // Delivers every pending entry in arrival order, on the main thread. Entries are taken out under the
    // lock and delivered without it, so a plugin thread sending meanwhile never waits on a script; what it
    // sends arrives next frame. A send from the main thread during delivery is delivered in this pass.
    void ProcessSendMessages();
    size_t GetPendingCount();

private:
    WebScripting() = default;
    void Deliver(const WebMessage& entry);

    std::mutex m_Mutex;
    std::vector<WebMessage> m_Messages;
    // Main-thread sends made while delivering.
    std::vector<WebMessage> m_SamePass;
    bool m_Delivering = false;
};

extern "C" {
// For native plugins. A null object or method name counts as empty, and so does a null message.
void VeltoSendMessage(const char* objectName, const char* methodName, const char* message);
}
