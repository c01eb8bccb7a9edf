// The page around the game: letterboxing, the save on IndexedDB, sound after the first gesture,
// the end page, and the offline cache.
"use strict";

const STAGE_W = 720, STAGE_H = 1280;
const canvas = document.getElementById("canvas");
const params = new URLSearchParams(location.search);

function fitCanvas() {
  const scale = Math.min(innerWidth / STAGE_W, innerHeight / STAGE_H);
  canvas.style.width = Math.floor(STAGE_W * scale) + "px";
  canvas.style.height = Math.floor(STAGE_H * scale) + "px";
}
addEventListener("resize", fitCanvas);
fitCanvas();

// Browsers let sound start only from a user gesture. Chromium does not count touchstart as one, so
// the audio context is resumed on every kind of gesture until it runs.
function resumeAudio() {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (ctx && ctx.state !== "running") ctx.resume();
}
for (const type of ["touchend", "pointerup", "click", "keydown", "mousedown"])
  addEventListener(type, resumeAudio, { capture: true, passive: true });

var Module = {
  canvas,
  // The assets are preloaded at /assets. ?trace=1 writes the game's trace to the console, where
  // the browser test reads it.
  arguments: ["--assets", "/assets"].concat(params.has("trace") ? ["--trace", "-"] : []),
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  preRun: [() => {
    // The save lives where SDL puts the per-user folder in a browser, kept in IndexedDB.
    FS.mkdir("/libsdl");
    FS.mount(IDBFS, {}, "/libsdl");
    addRunDependency("quibblo-save");
    FS.syncfs(true, (err) => {
      if (err) console.warn("quibblo: the stored save could not be read: " + err);
      removeRunDependency("quibblo-save");
    });
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
  }],
  onRuntimeInitialized: () => { document.getElementById("status").style.display = "none"; },
  // Called by the game after every save, so a closed tab loses as little as possible.
  quibbloSaved: () => {
    if (Module.quibbloSyncing) { Module.quibbloSyncAgain = true; return; }
    Module.quibbloSyncing = true;
    FS.syncfs(false, (err) => {
      Module.quibbloSyncing = false;
      if (err) console.warn("quibblo: the save could not be stored: " + err);
      if (Module.quibbloSyncAgain) { Module.quibbloSyncAgain = false; Module.quibbloSaved(); }
      else console.log('{"ev":"web","op":"synced"}');
    });
  },
  quibbloExited: () => {
    canvas.style.display = "none";
    document.getElementById("thanks").style.display = "flex";
  },
};

if ("serviceWorker" in navigator && location.protocol !== "file:")
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
