// Logging and timing hooks handed to long operations of the navigation core; every operation is
// optional and does nothing here.
#pragma once

// Gates logging and timing behind two flags. The public calls check the flag and then forward to
// the protected virtual hooks, so a derived class overrides the hooks without repeating the check.
class dtContext
{
public:
    explicit dtContext(bool state = true) : m_logEnabled(state), m_timerEnabled(state) {}
    virtual ~dtContext() {}

    void enableLog(bool state) { m_logEnabled = state; }
    void enableTimer(bool state) { m_timerEnabled = state; }
    bool hasTimers() const { return m_timerEnabled; }
    void resetLog() { if (m_logEnabled) doResetLog(); }
    void log(int category, const char* text) { if (m_logEnabled) doLog(category, text); }
    void resetTimers() { if (m_timerEnabled) doResetTimers(); }
    void startTimer(int label) { if (m_timerEnabled) doStartTimer(label); }
    void stopTimer(int label) { if (m_timerEnabled) doStopTimer(label); }
    // Gives -1 both when timers are off and when the hook is not overridden, so a caller must not
    // add the result to a total unchecked.
    int getAccumulatedTime(int label) const { return m_timerEnabled ? doGetAccumulatedTime(label) : -1; }

protected:
    virtual void doResetLog() {}
    virtual void doLog(int, const char*) {}
    virtual void doResetTimers() {}
    virtual void doStartTimer(int) {}
    virtual void doStopTimer(int) {}
    virtual int doGetAccumulatedTime(int) const { return -1; }

    bool m_logEnabled;
    bool m_timerEnabled;
};
