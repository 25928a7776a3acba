// Screen capture to PNG: a request names a file and a super-size factor; the next presented frame whose
// surface allows capture reads the screen back (at a multiple of its resolution by rendering the scene
// once per sub-pixel shift) and a writer thread stores the PNG.
#pragma once

#include <string>

// Queues a capture of the next presented frame; a second request before then replaces the first.
void RequestCaptureScreenshot(const std::string& path, int superSize);
bool IsScreenshotQueued();
// Performs the queued request with the frame buffer to read bound; the request is consumed whatever
// happens.
void UpdateCaptureScreenshot();
// Waits for the file being written.
void FinishAllCaptureScreenshot();
// How many files the writer thread has finished (stored or failed) since process start.
int GetFinishedScreenshotWriteCount();
// How the requests since process start ended: each once, stored when its file was written, failed when its
// capture or write failed, it was replaced, or it was cancelled.
struct ScreenshotOutcomes
{
    int stored = 0;
    int failed = 0;
};
ScreenshotOutcomes GetScreenshotOutcomes();
// Drops the queued request, if any (counted as failed).
void CancelCaptureScreenshot();
// The largest side, in pixels, of a capture at its factor; a larger one fails without being drawn.
const int kMaxCaptureSide = 16384;
