// The browser build on a phone's connection: headless Chromium with the network at 10 Mbit/s and
// 40 ms, the CPU slowed four times. Measures, for a first visit and a reload, the time from the
// navigation to the game's first frame (the page's "quibblo-first-frame" mark, set when the loop
// pass that drew the opening returns) and the bytes the server sent: before the first frame, and
// in all until the game has every file and the offline copy is kept (the reload comes after that,
// as a player's next visit would). The first reload is apart from the later ones: the browser keeps
// the wasm's compiled code for a visit only after one that ran it from the offline copy.
// Usage: node bench/web_first_frame.mjs BUILD_WEB [RUNS [RELOADS]]   (prints one JSON line)
import fs from "node:fs";
import path from "node:path";
import { serve } from "../web/serve.mjs";
import { startPlayer } from "./web_player.mjs";

const buildDir = process.argv[2] || "build-web";
const RUNS = Number(process.argv[3] || 3);
const RELOADS = Math.max(1, Number(process.argv[4] || 3));
const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;

// One player: a first visit in a fresh profile, then the reloads.
async function player() {
  const p = await startPlayer();
  async function visit(load) {
    server.bytesSent = 0;
    p.loaded = false;
    await load();
    const ms = await p.firstFrame();
    const bytesToFirstFrame = server.bytesSent;
    await p.settle();
    return { firstFrameMs: Math.round(ms), bytesToFirstFrame, bytes: server.bytesSent };
  }

  const first = await visit(() => p.page.goto(url));
  const reloads = [];
  for (let i = 0; i < RELOADS; ++i) reloads.push(await visit(() => p.page.reload()));
  await p.close();
  return { first, reload: reloads[0], later: reloads.slice(1) };
}

// Several players, since a shared machine makes single runs vary: the median and the range.
const runs = [];
for (let i = 0; i < RUNS; ++i) runs.push(await player());
server.close();
function summary(visit) {
  const visits = runs.flatMap((r) => r[visit]);
  if (visits.length === 0) return null;
  const times = visits.map((v) => v.firstFrameMs).sort((a, b) => a - b);
  const { bytesToFirstFrame, bytes } = visits[0];
  return { firstFrameMs: times[Math.floor(times.length / 2)], range: [times[0], times[times.length - 1]],
           bytesToFirstFrame, bytes };
}
const first = summary("first");
const reload = summary("reload");
const later = summary("later");
const sizes = Object.fromEntries(["quibblo.wasm", "quibblo.data", "quibblo.js"].map((f) =>
  [f, fs.statSync(path.join(buildDir, f)).size]));
sizes.sounds = fs.readdirSync(path.join(buildDir, "assets/sounds"))
  .reduce((sum, f) => sum + fs.statSync(path.join(buildDir, "assets/sounds", f)).size, 0);
console.log(JSON.stringify({ network: "10 Mbit/s, 40 ms, CPU x4", runs: RUNS, first, reload, laterReloads: later, sizes }));
