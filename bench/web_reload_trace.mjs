// Where the main thread goes on a reload: the same player as web_first_frame.mjs (10 Mbit/s, 40 ms,
// CPU x4, a first visit, then a reload once the offline copy is kept), with a Chromium trace of the
// reload. Prints, from the navigation to the first frame, the renderer's main thread by kind of
// work (each top-level task by the first kind found in it) and its idle time; with SAMPLES=1 also
// the functions that took most of it (self time from the trace's CPU samples; a build linked with
// --profiling-funcs names the wasm's). Tracing itself makes the reload 10-20% slower.
// Usage: [SAMPLES=1] node bench/web_reload_trace.mjs BUILD_WEB [RUNS] [TRACE.json]   (the last run's
// trace is written when a file is named, for the DevTools performance panel)
import fs from "node:fs";
import path from "node:path";
import { serve } from "../web/serve.mjs";
import { startPlayer } from "./web_player.mjs";

const buildDir = process.argv[2] || "build-web";
const RUNS = Number(process.argv[3] || 1);
const traceOut = process.argv[4];
const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const CATEGORIES = ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.execute",
  "v8.wasm", "blink", "blink.user_timing", "loading"].concat(process.env.SAMPLES ? ["disabled-by-default-v8.cpu_profiler"] : []);

async function tracedReload() {
  const p = await startPlayer();
  await p.page.goto(url);
  await p.firstFrame();
  await p.settle();

  const tracePath = path.join(p.userDataDir, "trace.json");
  await p.page.tracing.start({ path: tracePath, categories: CATEGORIES });
  await p.page.reload();
  const ms = await p.firstFrame();
  await new Promise((r) => setTimeout(r, 200));
  await p.page.tracing.stop();
  const trace = JSON.parse(fs.readFileSync(tracePath, "utf8"));
  if (traceOut) fs.copyFileSync(tracePath, traceOut);
  await p.close();
  return { ms, events: trace.traceEvents || trace };
}

// The renderer's main thread is the one that set the first-frame mark; the navigation began the
// mark's time before it.
function mainThread(events, ms) {
  const mark = events.find((e) => e.name === "quibblo-first-frame");
  return { pid: mark.pid, tid: mark.tid, start: mark.ts - ms * 1000 };
}

// The main thread's top-level tasks between the navigation and the first frame, each given to the
// first kind of work found in it (its outermost slice that names one), else to "other".
const KINDS = [
  ["Frame::Detach", "the previous page's teardown"], ["ParseHTML", "HTML and boot.js"],
  ["v8.wasm.compileConsume", "wasm bytes to the compiler"], ["wasm.AsyncInstantiate", "wasm instantiated"],
  ["EvaluateScript", "quibblo.js run"], ["IDBRequest::SendResult", "IndexedDB results"],
  ["FireAnimationFrame", "first pass (animation frame)"], ["Decode Image", "icons"],
  ["ResourceReceivedData", "network data"], ["ResponseBodyLoader::DidFinishLoadingBody", "a download's end"],
  ["MajorGC", "garbage collection"], ["MinorGC", "garbage collection"],
  ["RunMicrotasks", "promise reactions (main among them)"], ["UpdateLifecycle", "style, layout, paint"],
];

function breakdown({ events, ms }) {
  const main = mainThread(events, ms);
  const end = main.start + ms * 1000;
  const on = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X" && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const byKind = new Map();
  let busy = 0, until = -Infinity;
  for (let i = 0; i < on.length; ++i) {
    const task = on[i];
    if (task.ts < until) continue;  // inside the task before
    until = task.ts + task.dur;
    const from = Math.max(task.ts, main.start), to = Math.min(until, end);
    if (to <= from) continue;
    busy += to - from;
    let kind = "other";
    for (let j = i + 1; j < on.length && on[j].ts < until; ++j) {
      const found = KINDS.find(([name]) => on[j].name.includes(name));
      if (found) { kind = found[1]; break; }
    }
    byKind.set(kind, (byKind.get(kind) || 0) + (to - from));
  }
  return { main, busy, byKind, span: end - main.start };
}

// Self time per function from the CPU samples of the main thread between navigation and frame.
function hotFunctions(events, main, ms) {
  const profile = events.find((e) => e.name === "Profile" && e.pid === main.pid && e.tid === main.tid);
  if (!profile) return [];
  const nodes = new Map(), self = new Map();
  let time = profile.args.data.startTime;
  const chunks = events.filter((e) => e.name === "ProfileChunk" && e.pid === main.pid && e.id === profile.id);
  for (const chunk of chunks) {
    const data = chunk.args.data;
    for (const node of (data.cpuProfile || {}).nodes || []) nodes.set(node.id, node);
    const samples = (data.cpuProfile || {}).samples || [], deltas = data.timeDeltas || [];
    for (let i = 0; i < samples.length; ++i) {
      time += deltas[i] || 0;
      const step = deltas[i + 1] || 0;
      if (time < main.start || time > main.start + ms * 1000) continue;
      const frame = nodes.get(samples[i])?.callFrame;
      if (!frame) continue;
      const name = frame.functionName || `(${frame.url ? path.basename(frame.url) : "program"})`;
      self.set(name, (self.get(name) || 0) + step);
    }
  }
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30);
}

for (let i = 0; i < RUNS; ++i) {
  const run = await tracedReload();
  const { main, busy, byKind, span } = breakdown(run);
  const lines = [...byKind.entries()].sort((a, b) => b[1] - a[1]).map(([k, v]) => `  ${k}: ${(v / 1000).toFixed(0)} ms`);
  console.log(`reload ${i + 1}: first frame ${run.ms.toFixed(0)} ms, main thread busy ${(busy / 1000).toFixed(0)} ms, idle ${((span - busy) / 1000).toFixed(0)} ms`);
  console.log(lines.join("\n"));
  const hot = hotFunctions(run.events, main, run.ms);
  if (hot.length) console.log("  self time by function:");
  for (const [name, us] of hot) console.log(`    ${(us / 1000).toFixed(1)} ms  ${name}`);
}
server.close();
