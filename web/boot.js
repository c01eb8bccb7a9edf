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

// The files kept on the device, read from IndexedDB as soon as the page runs rather than once the
// wasm is compiled: on a reload that read is most of the wait. The save lives where SDL puts the
// per-user folder in a browser; the opening's pictures that the game keeps for the next start have
// a database of their own, so that a browser short of room for them still stores the save. Each
// folder is the database the file system's IndexedDB backend keeps it in (named by the folder,
// one store of path -> {timestamp, mode, contents}), opened as that backend opens it, so that its
// later writes find the same records.
const storedFolders = {
  NAMES: ["/libsdl", "/kept-pictures"],
  VERSION: 21,
  STORE: "FILE_DATA",
  reading: null,
  read(name) {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open(name, this.VERSION);
      open.onupgradeneeded = () => {
        const db = open.result;
        const store = db.objectStoreNames.contains(this.STORE)
          ? open.transaction.objectStore(this.STORE) : db.createObjectStore(this.STORE);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const store = db.transaction([this.STORE], "readonly").objectStore(this.STORE);
        const keys = store.getAllKeys(), values = store.getAll();
        values.onerror = () => reject(values.error);
        values.onsuccess = () => resolve({ name, db, paths: keys.result, entries: values.result });
      };
    });
  },
  // Into the file system by the backend's own step, folders before their files: each keeps its
  // mode and time, so that the next sync writes back only what the game changed.
  write(folders) {
    for (const { name, db, paths, entries } of folders) {
      IDBFS.dbs[name] = db;
      const order = paths.map((path, i) => i).sort((a, b) => paths[a].length - paths[b].length);
      for (const i of order) IDBFS.storeLocalEntry(paths[i], entries[i], (err) => { if (err) throw err; });
    }
  },
};
storedFolders.reading = typeof indexedDB === "undefined"
  ? Promise.reject(new Error("no IndexedDB")) : Promise.all(storedFolders.NAMES.map((name) => storedFolders.read(name)));

// The wasm and the preloaded package, which index.html has asked for at once, are taken here: the
// wasm compiles while the script that runs it is still coming, and the package is unpacked into
// the file system under /assets as soon as the runtime is up (web/pack-assets.mjs writes it).
const startingFiles = {
  wasm: null,
  package: null,
  fail(what, err) {
    document.getElementById("status").textContent = "The game could not be started: " + err.message;
    console.error(`quibblo: ${what}: ${err.message}`);
  },
  compile() {
    const fetched = fetch("quibblo.wasm", { credentials: "same-origin" });
    const streamed = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(fetched) : Promise.reject(new Error("no streaming compile"));
    // A server that does not call it application/wasm: compiled from its bytes instead.
    this.wasm = streamed.catch(() => fetched.then((response) => {
      if (!response.ok) throw new Error("quibblo.wasm: the server answered " + response.status);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  },
  instantiate(imports, receive) {
    this.wasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((err) => this.fail("the game's code could not be loaded", err));
    return {};
  },
  fetchPackage() {
    this.package = fetch("quibblo.data", { credentials: "same-origin", mode: "cors" }).then((response) => {
      if (!response.ok) throw new Error("quibblo.data: the server answered " + response.status);
      return response.arrayBuffer();
    });
  },
  // "QBPK", the index's length, the index ([[path, size], ...]), then the files' bytes in its order.
  unpack(buffer) {
    const bytes = new Uint8Array(buffer);
    const magic = String.fromCharCode(...bytes.subarray(0, 4));
    if (bytes.length < 8 || magic !== "QBPK") throw new Error("quibblo.data is not the game's package");
    const indexLength = new DataView(buffer).getUint32(4, true);
    let offset = 8 + indexLength;
    if (offset > bytes.length) throw new Error("quibblo.data is cut off in its index");
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(8, offset)));
    // Each file is made in its folder's node and handed its bytes, as the in-memory file system
    // does for a file written whole: going by path, the hundreds of files took
    // 40-70 ms on a phone's CPU.
    const folders = new Map();
    for (const [path, size] of index) {
      if (offset + size > bytes.length) throw new Error(`quibblo.data is cut off in ${path}`);
      const slash = path.lastIndexOf("/"), folder = path.slice(0, slash);
      if (!folders.has(folder)) folders.set(folder, (FS.mkdirTree(folder), FS.lookupPath(folder).node));
      const parent = folders.get(folder);
      const node = parent.node_ops.mknod(parent, path.slice(slash + 1), 0o100666, 0);
      node.contents = bytes.subarray(offset, offset + size);
      node.usedBytes = size;
      offset += size;
    }
  },
};
startingFiles.compile();
startingFiles.fetchPackage();
// Their failures are told once the runtime takes them, not as unhandled on the way.
for (const pending of [storedFolders.reading, startingFiles.wasm, startingFiles.package]) pending.catch(() => {});

var Module = {
  canvas,
  // The assets are preloaded at /assets. ?trace=1 writes the game's trace to the console, where
  // the browser test reads it.
  arguments: ["--assets", "/assets"].concat(params.has("trace") ? ["--trace", "-"] : []),
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  instantiateWasm: (imports, receive) => startingFiles.instantiate(imports, receive),
  preRun: [() => {
    // Without its files the game cannot start: it waits, and the page says why.
    addRunDependency("quibblo-package");
    startingFiles.package.then((buffer) => {
      startingFiles.unpack(buffer);
      removeRunDependency("quibblo-package");
    }).catch((err) => startingFiles.fail("the game's files could not be loaded", err));
    for (const folder of storedFolders.NAMES) {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    }
    addRunDependency("quibblo-save");
    storedFolders.reading.then((folders) => storedFolders.write(folders)).catch((err) => {
      // Read again in IndexedDB's own way, which says what it could not read.
      console.warn("quibblo: the stored files are read again (" + err + ")");
      return new Promise((resolve) => FS.syncfs(true, (syncErr) => {
        if (syncErr) console.warn("quibblo: the stored files could not all be read: " + syncErr);
        resolve();
      }));
    }).finally(() => removeRunDependency("quibblo-save"));
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
  }],
  quibbloFiles: lateFiles,
  // The first frame is drawn; the mark is what the start-up benchmark reads. The page's manifest
  // and icons come now: asked for with the page, they were fetched and decoded during the start.
  quibbloShown: () => {
    document.getElementById("status").style.display = "none";
    performance.mark("quibblo-first-frame");
    for (const [rel, href] of [["manifest", "manifest.webmanifest"], ["icon", "icons/quibblo-192.png"],
                               ["apple-touch-icon", "icons/quibblo-192.png"]]) {
      const link = document.createElement("link");
      link.rel = rel;
      link.href = href;
      document.head.appendChild(link);
    }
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
