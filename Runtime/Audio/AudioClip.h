// AudioClip: the sound asset. Holds the encoded audio bytes (or where they lie in a resource image)
// and turns them into one kit sound: a decoded sample, a compressed sample or a stream. Streams play
// once at a time, so a streamed clip keeps a pool of sound and channel pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ResourceImage.h"

class WWW;

class AudioClip : public NamedObject
{
public:
    typedef NamedObject Super;

    enum LoadMode
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisc = 2,
    };

    AudioClip(ObjectMemLabel label, ObjectCreationMode mode);
    ~AudioClip() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioClipClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioClipClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    bool LoadSound();
    FMOD::Sound* CreateSound();
    void Cleanup();
    bool ReadyToPlay();
    FMOD::Channel* CreateChannel();
    FMOD_MODE GetMode() const;
    FMOD_CREATESOUNDEXINFO GetExInfo() const;
    void Set3D(bool threeD);
    void Reload();
    bool SetAudioData(const uint8_t* data, size_t length, bool threeD, bool useHardware, int stream,
                      bool externalStream, int type, int format);
    // Makes this a clip fed by `download` (type 0: from the address's extension). False, with the
    // clip's error logged, for a type that cannot come this way; true otherwise, sound or not yet.
    bool InitStream(WWW* download, bool streamWhileDownloading, bool keepCompressed, int type);
    WWW* GetDownload() const { return m_WWW; }
    bool IsExternalStream() const { return m_ExternalStream; }
    bool StreamsWhileDownloading() const { return m_StreamWhileDownloading; }
    bool KeepsCompressed() const { return m_KeepCompressed; }

    // The kit's file callbacks over a download's bytes, called on the kit's threads.
    static FMOD_RESULT WWWOpen(const char* name, int unicode, unsigned int* filesize, void** handle,
                               void** userdata);
    static FMOD_RESULT WWWClose(void* handle, void* userdata);
    static FMOD_RESULT WWWRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                               void* userdata);
    static FMOD_RESULT WWWSeek(void* handle, unsigned int pos, void* userdata);

    // Stores encoded bytes without making a sound, for tools that only write the clip out.
    void SetEncodedAudio(const std::vector<uint8_t>& data, int type, int stream, bool threeD)
    {
        m_AudioData = data;
        m_Type = type;
        m_Stream = stream;
        m_3D = threeD;
    }

    // Points a load-mode-2 clip at its bytes in a resource image; it then stores {size, offset}.
    void SetStreamingInfo(const StreamingInfo& info)
    {
        m_StreamingInfo = info;
        m_AudioData.clear();
    }

    float GetLengthSec() const;
    unsigned GetSampleCount() const;
    unsigned GetChannelCount() const { return m_Channels; }
    unsigned GetBitsPerSample() const { return m_BitsPerSample; }
    unsigned GetFrequency() const { return m_Frequency; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    bool Get3D() const { return m_3D; }
    int GetLoadMode() const { return m_Stream; }
    bool IsStreamMode() const { return (GetMode() & FMOD_CREATESTREAM) != 0; }
    FMOD::Sound* GetSound() const { return m_Sound; }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    const StreamingInfo& GetStreamingInfo() const { return m_StreamingInfo; }
    size_t GetStreamPoolSize() const { return m_StreamPool.size(); }
    // Whether the sound was made on the loading thread as the clip was read.
    bool WasLoadedThreaded() const { return m_LoadedThreaded; }

    static int GetFormatFromExtension(const std::string& extension);
    static bool IsFormatSupportedByPlatform(const std::string& extension);

private:
    struct PooledStream
    {
        FMOD::Sound* sound;
        FMOD::Channel* channel;
    };

    void GetSoundProps();
    bool StreamsADownload() const { return m_WWW && m_StreamWhileDownloading; }
    FMOD::Channel* GetCachedChannel();

    int m_Type;
    int m_Format;
    bool m_3D;
    bool m_UseHardware;
    unsigned m_BitsPerSample;
    std::vector<uint8_t> m_AudioData;
    int m_Stream;
    StreamingInfo m_StreamingInfo;
    bool m_ExternalStream;
    WWW* m_WWW;
    bool m_StreamWhileDownloading;
    bool m_KeepCompressed;
    FMOD::Sound* m_Sound;
    int m_LoadState;
    unsigned m_Channels;
    unsigned m_Frequency;
    std::vector<PooledStream> m_StreamPool;
    bool m_LoadedThreaded = false;
};

void RegisterClass_AudioClip();
