// Engine initialization and cleanup: the core services brought up around the player (classes, messages,
// managers' class identifiers, screen manager; with graphics the job scheduler, shaders and built-in
// resources) and, at shutdown, every remaining object deleted in a fixed order before the services go.
#pragma once

// Without graphics: classes, message numbering, manager class identifiers, screen manager, class
// initialize callbacks. Always true; sub-steps log their own errors.
bool InitializeEngineNoGraphics();
// Once graphics exist: job scheduler, shader system, post-initialization callbacks, message handler
// tables, built-in resources, default shaders. A second call does nothing. Always true.
bool InitializeEngineGraphics(bool batchMode = false);
// Deletes every object, then tears the services down in reverse.
void CleanupEngine();
// Deletes every live object in five passes; with `keepDontSave` objects flagged DontSave survive
// (script behaviours, scripts and asset bundles do not).
void CleanupAllObjects(bool keepDontSave);

bool IsEngineGraphicsInitialized();
// The version text printed at start-up: major.minor.patch, release letter and number, build revision.
const char* GetEngineVersionText();
