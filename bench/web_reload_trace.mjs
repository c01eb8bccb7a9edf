// Where the main thread goes on a reload: the same player as web_first_frame.mjs (10 Mbit/s, 40 ms,
// CPU x4, a first visit, then a reload once the offline copy is kept), with a Chromium trace of the
// reload. Prints, from the navigation to the first frame, the renderer's main thread by kind of
// work (each top-level task by the first kind found in it) and its idle time; with SAMPLES=1 also
// the functions that took most of it (self time from the trace's CPU samples; a build linked with
// --profiling-funcs names the wasm's). Tracing itself makes the reload 10-20% slower.
// Usage: [SAMPLES=1] node bench/web_reload_trace.mjs BUILD_WEB [RUNS] [TRACE.json]   (the last run's
// trace is written when a file is named, for the DevTools performance panel)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "../web/serve.mjs";

const puppeteer = createRequire(new URL("../tests/web/package.json", import.meta.url))("puppeteer-core");
const buildDir = process.argv[2] || "build-web";
const RUNS = Number(process.argv[3] || 1);
const traceOut = process.argv[4];
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const CATEGORIES = ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.execute",
  "v8.wasm", "blink", "blink.user_timing", "loading"].concat(process.env.SAMPLES ? ["disabled-by-default-v8.cpu_profiler"] : []);

async function tracedReload() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quibblo-trace-"));
  const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir, protocolTimeout: 180000 });
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 40, downloadThroughput: (10e6 / 8), uploadThroughput: (10e6 / 8) });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  let loaded = false;
  page.on("console", (msg) => { if (msg.text().startsWith('{"ev":"web","op":"loaded"')) loaded = true; });
  const firstFrame = () => page.waitForFunction(() => {
    const mark = performance.getEntriesByName("quibblo-first-frame")[0];
    return mark && mark.startTime;
  }, { timeout: 120000, polling: 20 }).then((handle) => handle.jsonValue());

  await page.goto(url);
  await firstFrame();
  for (const end = Date.now() + 120000; !loaded && Date.now() < end;) await new Promise((r) => setTimeout(r, 50));
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await new Promise((r) => setTimeout(r, 500));

  const tracePath = path.join(userDataDir, "trace.json");
  await page.tracing.start({ path: tracePath, categories: CATEGORIES });
  await page.reload();
  const ms = await firstFrame();
  const marks = await page.evaluate(() => performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]));
  await new Promise((r) => setTimeout(r, 200));
  await page.tracing.stop();
  const trace = JSON.parse(fs.readFileSync(tracePath, "utf8"));
  await browser.close();
  if (traceOut) fs.copyFileSync(tracePath, traceOut);
  fs.rmSync(userDataDir, { recursive: true, force: true });
  return { ms, marks, events: trace.traceEvents || trace };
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
  console.log("  marks: " + run.marks.map(([n, t]) => `${n} ${t.toFixed(0)}`).join(", "));
  const hot = hotFunctions(run.events, main, run.ms);
  if (hot.length) console.log("  self time by function:");
  for (const [name, us] of hot) console.log(`    ${(us / 1000).toFixed(1)} ms  ${name}`);
}
server.close();
