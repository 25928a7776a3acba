// Full-screen movie playback: one movie at a time plays over the game in the movie view controller, the
// player loop paused until the movie view has gone; optionally a touch anywhere ends it.
#pragma once

#include <memory>
#include <string>

#include "Platform/iOS/MediaPlayer.h"
#include "Platform/iOS/MediaReader.h"

namespace ios
{
class DisplayLink;
}

// What the movie asks of the engine: VeltoPause (2 while a movie starts, 0 when its view has gone).
struct MovieHooks
{
    void (*pause)(int state) = nullptr;
};
void SetMovieHooks(const MovieHooks& hooks);

extern const char* const kMoviePlayerPlaybackDidFinishNotification;
extern const char* const kMoviePlayerDidExitFullscreenNotification;

class MoviePlayerContext;

// The movie view controller and its platform movie player (the media player over the file, its frames
// decoded for the window); presented over the root view controller.
class VeltoVideoViewController
{
public:
    // Null when the URL's movie cannot be opened ("[prepareAsset]Error: …" printed).
    static std::unique_ptr<VeltoVideoViewController> InitWithContentURL(const std::string& url);
    ~VeltoVideoViewController();

    ios::MediaPlayer& GetMoviePlayer() { return *m_Player; }
    void Present();
    // The dismissal runs its animation: the view disappears a run-loop turn later.
    void Dismiss();
    bool IsPresented() const { return m_Presented; }
    void TouchesBegan() { ++m_TouchesSeen; }
    int GetTouchesSeen() const { return m_TouchesSeen; }
    // The frame due now (decoded in step with the movie's time), for drawing over the game.
    const std::shared_ptr<ios::MediaFrame>& CurrentFrame();

    float backgroundColor[4] = {0, 0, 0, 1};
    int controlStyle = 0;
    int scalingMode = 0;

private:
    VeltoVideoViewController() = default;
    std::unique_ptr<ios::MediaPlayer> m_Player;
    std::shared_ptr<ios::MediaAsset> m_Asset;
    std::unique_ptr<ios::MediaFrameReader> m_Reader;
    std::shared_ptr<ios::MediaFrame> m_Frame, m_Next;
    std::unique_ptr<ios::DisplayLink> m_EndWatch;
    bool m_Presented = false;
    int m_TouchesSeen = 0;
};

// The transparent view over the window that ends the movie on a touch.
struct CancelMovieView
{
    MoviePlayerContext* moviePlayerContext = nullptr;
    bool inWindow = false;
    void TouchesEnded();
};

class MoviePlayerContext
{
public:
    // Pauses the player (state 2) and starts the movie on the next run-loop turn; the context is the
    // process's current one until it finishes. Replaces (and finishes) an earlier context.
    static MoviePlayerContext* InitAndPlay(const std::string& url, const float backgroundColor[4], int controlMode,
                                           int scalingMode, bool cancelOnTouch);
    static bool IsPlaying();
    static MoviePlayerContext* CurrentPlayingContext();
    // Drops the last context made (tests).
    static void Reset();

    void Stop() { Finish(); }
    void Finish();
    ~MoviePlayerContext();

    VeltoVideoViewController* GetMovieController() const { return m_MovieController.get(); }
    ios::MediaPlayer* GetMoviePlayer() const { return m_MoviePlayer; }
    CancelMovieView* GetAuxView() const { return m_AuxView.get(); }

private:
    MoviePlayerContext() = default;
    void ActuallyStartTheMovie(const std::string& url);
    void MoviePlayBackDidFinish();

    ios::MediaPlayer* m_MoviePlayer = nullptr;
    std::unique_ptr<VeltoVideoViewController> m_MovieController;
    std::unique_ptr<CancelMovieView> m_AuxView;
    int m_MovieControlMode = 0;
    float m_BackgroundColor[4] = {0, 0, 0, 1};
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Stops the current movie; the shell calls it when the application resigns active.
void VeltoStopVideoIfPlaying();
// A touch in the window while a movie is up: the cancel view or the movie takes it (true), never the game.
bool MovieTakesWindowTouch(bool ended);
