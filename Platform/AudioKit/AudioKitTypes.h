// Result codes, flag words, records and callback types of the audio kit (the sound-kit interface
// the audio module is written against).
#pragma once

#include <cstdint>

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class Reverb;
}

// Opaque C-style handles the callbacks receive; each is the matching kit object.
typedef struct FMOD_SYSTEM FMOD_SYSTEM;
typedef struct FMOD_SOUND FMOD_SOUND;
typedef struct FMOD_CHANNEL FMOD_CHANNEL;
typedef struct FMOD_DSP FMOD_DSP;

enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 4,
    FMOD_ERR_FILE_BAD = 18,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INITIALIZED = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_UNINITIALIZED = 82,
    FMOD_ERR_UNSUPPORTED = 84,
};

// Text of a result code; "Unknown error." for codes the kit does not know.
const char* FMOD_ErrorString(int result);

typedef unsigned int FMOD_MODE;
enum : FMOD_MODE
{
    FMOD_DEFAULT = 0x00000000,
    FMOD_LOOP_OFF = 0x00000001,
    FMOD_LOOP_NORMAL = 0x00000002,
    FMOD_LOOP_BIDI = 0x00000004, // played as a normal loop
    FMOD_2D = 0x00000008,
    FMOD_3D = 0x00000010,
    FMOD_HARDWARE = 0x00000020, // accepted; everything is mixed in software
    FMOD_SOFTWARE = 0x00000040,
    FMOD_CREATESTREAM = 0x00000080,
    FMOD_CREATESAMPLE = 0x00000100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x00000200, // decoded whole, like a sample
    FMOD_OPENUSER = 0x00000400,
    FMOD_OPENMEMORY = 0x00000800,
    FMOD_OPENRAW = 0x00001000,
    FMOD_ACCURATETIME = 0x00004000,
    FMOD_MPEGSEARCH = 0x00008000,
    FMOD_3D_HEADRELATIVE = 0x00040000,
    FMOD_3D_WORLDRELATIVE = 0x00080000,
    FMOD_3D_LOGROLLOFF = 0x00100000,
    FMOD_3D_LINEARROLLOFF = 0x00200000,
    FMOD_UNICODE = 0x01000000,
    FMOD_IGNORETAGS = 0x02000000,
    FMOD_3D_CUSTOMROLLOFF = 0x04000000,
    FMOD_OPENMEMORY_POINT = 0x10000000,
};

enum FMOD_SOUND_TYPE
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_AIFF = 2,
    FMOD_SOUND_TYPE_FLAC = 7,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
    FMOD_SOUND_TYPE_XMA = 22,
    FMOD_SOUND_TYPE_AUDIOQUEUE = 24,
};

enum FMOD_SOUND_FORMAT
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

typedef unsigned int FMOD_TIMEUNIT;
enum : FMOD_TIMEUNIT
{
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
    FMOD_TIMEUNIT_PCMBYTES = 4,
    FMOD_TIMEUNIT_RAWBYTES = 8, // encoded bytes; accepted for the stream buffer size only
};

enum FMOD_DELAYTYPE
{
    FMOD_DELAYTYPE_END_MS = 0,         // not supported
    FMOD_DELAYTYPE_DSPCLOCK_START = 1, // start on this mixer-clock sample
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,   // stop on this mixer-clock sample
};

enum FMOD_DSP_TYPE
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};

// Parameter indices of the built-in units.
enum { FMOD_DSP_LOWPASS_CUTOFF, FMOD_DSP_LOWPASS_RESONANCE };
enum { FMOD_DSP_HIGHPASS_CUTOFF, FMOD_DSP_HIGHPASS_RESONANCE };
enum { FMOD_DSP_ECHO_DELAY, FMOD_DSP_ECHO_DECAYRATIO, FMOD_DSP_ECHO_MAXCHANNELS, FMOD_DSP_ECHO_DRYMIX,
       FMOD_DSP_ECHO_WETMIX };
enum { FMOD_DSP_DISTORTION_LEVEL };
enum { FMOD_DSP_CHORUS_DRYMIX, FMOD_DSP_CHORUS_WETMIX1, FMOD_DSP_CHORUS_WETMIX2, FMOD_DSP_CHORUS_WETMIX3,
       FMOD_DSP_CHORUS_DELAY, FMOD_DSP_CHORUS_RATE, FMOD_DSP_CHORUS_DEPTH, FMOD_DSP_CHORUS_FEEDBACK };
enum { FMOD_DSP_SFXREVERB_DRYLEVEL, FMOD_DSP_SFXREVERB_ROOM, FMOD_DSP_SFXREVERB_ROOMHF,
       FMOD_DSP_SFXREVERB_DECAYTIME, FMOD_DSP_SFXREVERB_DECAYHFRATIO, FMOD_DSP_SFXREVERB_REFLECTIONSLEVEL,
       FMOD_DSP_SFXREVERB_REFLECTIONSDELAY, FMOD_DSP_SFXREVERB_REVERBLEVEL, FMOD_DSP_SFXREVERB_REVERBDELAY,
       FMOD_DSP_SFXREVERB_DIFFUSION, FMOD_DSP_SFXREVERB_DENSITY, FMOD_DSP_SFXREVERB_HFREFERENCE,
       FMOD_DSP_SFXREVERB_ROOMLF, FMOD_DSP_SFXREVERB_LFREFERENCE };

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_PROLOGIC = 7, // stereo with a matrix-encoded surround
};

// How mixed sound leaves the kit; chosen at run time (see System::setOutput and VELTO_AUDIO_OUTPUT).
enum FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0, // an OpenAL device when one opens, else no sound
    FMOD_OUTPUTTYPE_UNKNOWN = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,     // a mixer thread paced in real time, output discarded
    FMOD_OUTPUTTYPE_NOSOUND_NRT = 3, // a mixer thread running as fast as it can, output discarded
    FMOD_OUTPUTTYPE_CAPTURE = 4,     // no thread: the caller pulls mixed frames (System::renderCapture)
    FMOD_OUTPUTTYPE_OPENAL = 5,      // an OpenAL Soft device
};

typedef unsigned int FMOD_CAPS;
enum : FMOD_CAPS { FMOD_CAPS_NONE = 0 };

typedef unsigned int FMOD_INITFLAGS;
enum : FMOD_INITFLAGS { FMOD_INIT_NORMAL = 0, FMOD_INIT_ENABLE_PROFILE = 32 };

enum FMOD_DSP_RESAMPLER { FMOD_DSP_RESAMPLER_LINEAR = 1 };

enum FMOD_CHANNELINDEX { FMOD_CHANNEL_FREE = -1, FMOD_CHANNEL_REUSE = -2 };

enum FMOD_SYSTEM_CALLBACKTYPE { FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0 };

typedef unsigned int FMOD_MEMORY_TYPE;
enum : FMOD_MEMORY_TYPE
{
    FMOD_MEMORY_NORMAL = 0x0,
    FMOD_MEMORY_STREAM_FILE = 0x1,
    FMOD_MEMORY_STREAM_DECODE = 0x2,
    FMOD_MEMORY_SAMPLEDATA = 0x4,
    FMOD_MEMORY_DSP_OTHER = 0x8,
    FMOD_MEMORY_ALL = 0xFFFFFFFF,
};

struct FMOD_VECTOR
{
    float x, y, z;
};

// A reverb's properties; levels in millibels, times in seconds.
struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

// A channel's send to the 3D reverbs: Room -10000 sends nothing.
struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    FMOD::DSP* ConnectionPoint;
};

typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type,
                                            void* commanddata1, void* commanddata2);
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int datalen);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                    FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize,
                                              void** handle, void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                              unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type,
                                             const char* sourcestr);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);

// Extra information for creating a sound; zero every field you do not set.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;                      // size of the record as the caller knows it; not checked
    unsigned int length;             // bytes of memory data, of a user sound's PCM, or of a file part
    unsigned int fileoffset;         // where the sound starts inside a file
    int numchannels;                 // raw and user sounds
    int defaultfrequency;            // raw and user sounds; other sounds when above 0
    FMOD_SOUND_FORMAT format;        // raw and user sounds
    unsigned int decodebuffersize;   // frames per read of a stream or user sound (0: 1024)
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* userdata;                  // the sound's user data
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen; // file callbacks: name_or_data is then handed to useropen
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    int audioqueuepolicy;            // accepted, no effect
};

// The unit a read callback runs for.
struct FMOD_DSP_STATE
{
    FMOD_DSP* instance;
    void* plugindata;
};

typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* state);
// Processes `length` frames; inbuffer and outbuffer are interleaved floats. The output comes
// pre-filled with the input, so a callback that writes nothing passes the block through.
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                             unsigned int length, int inchannels, int outchannels);

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    void* userdata;
};
