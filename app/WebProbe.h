#pragma once

/// What the browser test reads of a running web build: `blockhop_probe()` (exported, called with
/// `Module.ccall('blockhop_probe', 'string')`) answers one JSON object of the game's state, and the web
/// loop reports its frames here so that the answer carries the first frame's moment and the frame times.
namespace WebProbe {

/// main() has begun: the page's files are in and the game's code compiled and running.
void MainBegan();
/// The game has started (store, scene, window, renderer, sounds), before its first frame.
void Started();
/// The web loop's frame callback starts its work.
void FrameBegin();
/// The frame callback's work is done (after the frame was drawn).
void FrameEnd();

}  // namespace WebProbe
