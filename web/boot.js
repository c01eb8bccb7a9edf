// The page around the game: letterboxing, the save on IndexedDB, sound after the first gesture,
// the sounds fetched while the game plays, the end page, and the offline cache.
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

// The files that come after the start (the sounds): the game asks for each when it wants it. They
// come in packs of a few (assets/sounds/packs.json lists them), fetched two at a time in the order
// the game first asked for one of their files; a file in no pack is fetched alone from the same
// path under the page's folder. Each file is written whole into the file system, so the game sees
// it complete or not at all. A pack that cannot be fetched loses its files for this visit: the game
// is told why and says so once for each; a network failure is tried again twice first.
const lateFiles = {
  HERE: 0, COMING: 1, LOST: 2,
  AT_ONCE: 2,
  RETRY_MS: [1000, 4000],
  GIVE_UP_MS: 30000,  // a stalled download counts as a network failure
  LIST: "assets/sounds/packs.json",
  states: new Map(),
  errors: new Map(),
  packOf: null,  // the packs list, once asked for: a promise of file path -> pack
  queued: new Set(),
  waiting: [],
  running: 0,
  state(path) {
    if (!this.states.has(path)) {
      this.states.set(path, this.COMING);
      this.packOf = this.packOf || this.fetchList();
      this.packOf.then((packs) => this.enqueue(packs.get(path) || { url: path.slice(1), files: [[path]] }));
    }
    return this.states.get(path);
  },
  error(path) { return this.errors.get(path) || ""; },
  // Without the list every file is fetched alone, which still works.
  async fetchList() {
    const packs = new Map();
    try {
      const list = JSON.parse(new TextDecoder().decode(await this.fetchBytes(this.LIST)));
      for (const pack of list) for (const [path] of pack.files) packs.set(path, pack);
    } catch (err) {
      console.warn(`quibblo: the list of sound packs could not be read (${err.message}): fetching each sound alone`);
    }
    return packs;
  },
  enqueue(pack) {
    if (this.queued.has(pack.url)) return;
    this.queued.add(pack.url);
    this.waiting.push(pack);
    this.next();
  },
  next() {
    while (this.running < this.AT_ONCE && this.waiting.length > 0) {
      const pack = this.waiting.shift();
      this.running++;
      this.fetchBytes(pack.url)
        .then((bytes) => this.unpack(pack, bytes))
        .catch((err) => {
          for (const [path] of pack.files) {
            this.states.set(path, this.LOST);
            this.errors.set(path, `${pack.url}: ${err.message}`);
          }
        })
        .finally(() => { this.running--; this.next(); });
    }
  },
  unpack(pack, bytes) {
    if (pack.size !== undefined && bytes.length !== pack.size)
      throw new Error(`${pack.url} is cut off: ${bytes.length} of ${pack.size} bytes`);
    for (const [path, start = 0, end = bytes.length] of pack.files) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes.subarray(start, end));
      this.states.set(path, this.HERE);
    }
  },
  async fetchBytes(url, attempt = 0) {
    let response;
    try {
      response = await fetch(url, { signal: AbortSignal.timeout(this.GIVE_UP_MS) });
    } catch (err) {
      if (attempt >= this.RETRY_MS.length) throw new Error("no network (" + err.message + ")");
      await new Promise((resolve) => setTimeout(resolve, this.RETRY_MS[attempt]));
      return this.fetchBytes(url, attempt + 1);
    }
    if (!response.ok) throw new Error("the server answered " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  },
};

var Module = {
  canvas,
  // The assets are preloaded at /assets. ?trace=1 writes the game's trace to the console, where
  // the browser test reads it.
  arguments: ["--assets", "/assets"].concat(params.has("trace") ? ["--trace", "-"] : []),
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  preRun: [() => {
    // The save lives where SDL puts the per-user folder in a browser, kept in IndexedDB; the
    // opening's pictures that the game keeps for the next start have a database of their own, so
    // that a browser short of room for them still stores the save.
    for (const folder of ["/libsdl", "/kept-pictures"]) {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    }
    addRunDependency("quibblo-save");
    FS.syncfs(true, (err) => {
      if (err) console.warn("quibblo: the stored files could not all be read: " + err);
      removeRunDependency("quibblo-save");
    });
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
  }],
  quibbloFiles: lateFiles,
  // The first frame is drawn; the mark is what the start-up benchmark reads.
  quibbloShown: () => {
    document.getElementById("status").style.display = "none";
    performance.mark("quibblo-first-frame");
  },
  // Every file that came after the start is in: the offline copy is made now, so its downloads
  // are answered by the browser's cache and do not compete with the game's own.
  quibbloLoaded: () => {
    console.log(JSON.stringify({ ev: "web", op: "loaded", lost: [...lateFiles.errors.keys()] }));
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("service-worker.js").catch(() => {});
  },
  // Called by the game after every save, so a closed tab loses as little as possible, and with
  // `save` false after it wrote other files to keep (the first frame's pictures). "synced" is
  // said once the last save is in the browser's storage.
  quibbloSaved: (save = true) => {
    if (save) Module.quibbloSaveToTell = true;
    if (Module.quibbloSyncing) { Module.quibbloSyncAgain = true; return; }
    Module.quibbloSyncing = true;
    FS.syncfs(false, (err) => {
      Module.quibbloSyncing = false;
      if (err) console.warn("quibblo: the save or the kept pictures could not be stored: " + err);
      if (Module.quibbloSyncAgain) {
        Module.quibbloSyncAgain = false;
        Module.quibbloSaved(false);
      } else if (Module.quibbloSaveToTell) {
        Module.quibbloSaveToTell = false;
        console.log('{"ev":"web","op":"synced"}');
      }
    });
  },
  quibbloExited: () => {
    canvas.style.display = "none";
    document.getElementById("thanks").style.display = "flex";
  },
};
