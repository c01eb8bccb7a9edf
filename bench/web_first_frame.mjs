// The browser build on a phone's connection: headless Chromium with the network at 10 Mbit/s and
// 40 ms, the CPU slowed four times. Measures, for a first visit and a reload, the time from the
// navigation to the game's first frame (the page's "quibblo-first-frame" mark, set when the loop
// pass that drew the opening returns) and the bytes the server sent: before the first frame, and
// in all until the game has every file and the offline copy is kept (the reload comes after that,
// as a player's next visit would).
// Usage: node bench/web_first_frame.mjs BUILD_WEB [RUNS]   (prints one JSON line)
import fs from "node:fs";
import path from "node:path";
import { serve } from "../web/serve.mjs";
import { startPlayer } from "./web_player.mjs";

const buildDir = process.argv[2] || "build-web";
const RUNS = Number(process.argv[3] || 3);
const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;

// One player: a first visit in a fresh profile, then a reload.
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
  const reload = await visit(() => p.page.reload());
  await p.close();
  return { first, reload };
}

// Several players, since a shared machine makes single runs vary: the median and the range.
const runs = [];
for (let i = 0; i < RUNS; ++i) runs.push(await player());
server.close();
function summary(visit) {
  const times = runs.map((r) => r[visit].firstFrameMs).sort((a, b) => a - b);
  const { bytesToFirstFrame, bytes } = runs[0][visit];
  return { firstFrameMs: times[Math.floor(times.length / 2)], range: [times[0], times[times.length - 1]],
           bytesToFirstFrame, bytes };
}
const first = summary("first");
const reload = summary("reload");
const sizes = Object.fromEntries(["quibblo.wasm", "quibblo.data", "quibblo.js"].map((f) =>
  [f, fs.statSync(path.join(buildDir, f)).size]));
sizes.sounds = fs.readdirSync(path.join(buildDir, "assets/sounds"))
  .reduce((sum, f) => sum + fs.statSync(path.join(buildDir, "assets/sounds", f)).size, 0);
console.log(JSON.stringify({ network: "10 Mbit/s, 40 ms, CPU x4", runs: RUNS, first, reload, sizes }));
