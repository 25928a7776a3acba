// QuitRequest: the input manager's quit-requested flag: set by a script's quit request and by the
// player's quit announcement, cleared by a script that cancels the quit, read by the shell after a frame.
#pragma once

bool GetQuitRequested();
void SetQuitRequested(bool requested);
