// A test-only camera behind the shell's camera-capture functions: configurable devices, permission and
// picture size; synthetic BGRA frames delivered by a main-queue pump the test drives; rotation from a
// settable interface orientation and a mirroring flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CameraCaptureRecord;

namespace fakecamera
{
enum Orientation
{
    kPortrait,
    kPortraitUpsideDown,
    kLandscapeLeft,
    kLandscapeRight,
};

struct Device
{
    std::string name;
    bool frontFacing;
};

struct Capture
{
    int device;
    int width, height, fps;
    CameraCaptureRecord* record;
    bool running;
    int frameWidth, frameHeight;
    std::vector<uint32_t> frame;
};

struct Camera
{
    std::vector<Device> devices;
    bool permission = true;
    // The size of the next frames the pump delivers.
    int pictureWidth = 320;
    int pictureHeight = 240;
    Orientation orientation = kPortrait;
    bool mirrored = false;
    int frameNumber = 0;
    int reads = 0;
    int enumerations = 0;
    std::vector<Capture*> captures;
    Capture* last = nullptr;
    int stopped = 0;
    bool textureCache = true;

    // Pixel (x, y) of frame n: the frame number sits in the top bits of every pixel.
    static uint32_t Pixel(int n, int x, int y) { return uint32_t(n) << 22 | uint32_t(y) << 11 | uint32_t(x); }
    // The native texture the pump hands over for frame n.
    static intptr_t NativeTexture(int n) { return 0x5000 + n; }

    // The main queue runs: every running capture receives the next frame.
    void Pump();
    void Reset();
};

Camera& Get();
} // namespace fakecamera
