// WWW: the download object as the audio code uses it: its address, the bytes received so far (read
// under the download's partial-data lock from any thread), the whole data once done, progress, a
// reference count and a link to the audio clip it feeds. The web-request code derives the real one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class AudioClip;

class WWW
{
public:
    virtual ~WWW() = default;

    virtual const char* GetUrl() const = 0;
    // The whole downloaded data; meaningful once the download is done.
    virtual const uint8_t* GetData() = 0;
    virtual size_t GetSize() = 0;
    // Guard the partial data against the thread that appends to it.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetPartialSize() const = 0;
    // 0 to 1; 0 while the size is not known.
    virtual float GetProgress() const = 0;
    virtual bool IsDone() const = 0;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the download with its last reference.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

private:
    std::atomic<int> m_RefCount{1};
    AudioClip* m_AudioClip = nullptr;
};
