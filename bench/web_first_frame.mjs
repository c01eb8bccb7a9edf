// The browser build on a phone's connection: headless Chromium with the network at 10 Mbit/s and
// 40 ms, the CPU slowed four times. Measures, for a first visit and a reload, the time from the
// navigation to the game's first frame (the first animation frame after the opening screen is
// entered) and the bytes on the wire.
// Usage: node bench/web_first_frame.mjs BUILD_WEB   (prints one JSON line)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "../web/serve.mjs";

// puppeteer-core is installed with the browser test (tests/web).
const puppeteer = createRequire(new URL("../tests/web/package.json", import.meta.url))("puppeteer-core");
const buildDir = process.argv[2] || "build-web";
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html?trace=1`;
const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quibblo-bench-"));
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir });
const page = await browser.newPage();
const cdp = await page.createCDPSession();
await cdp.send("Network.enable");
await cdp.send("Network.emulateNetworkConditions", {
  offline: false, latency: 40, downloadThroughput: (10e6 / 8), uploadThroughput: (10e6 / 8) });
await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
let bytes = 0;
cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });

async function visit(load) {
  bytes = 0;
  await page.evaluateOnNewDocument(() => {
    const log = console.log;
    console.log = (line, ...rest) => {
      if (typeof line === "string" && line.startsWith('{"ev":"screen"') && !window.quibbloFirstFrame)
        requestAnimationFrame(() => { window.quibbloFirstFrame = performance.now(); });
      log.call(console, line, ...rest);
    };
  });
  await load();
  await page.waitForFunction(() => window.quibbloFirstFrame, { timeout: 120000, polling: 50 });
  const ms = await page.evaluate(() => window.quibbloFirstFrame);
  await new Promise((r) => setTimeout(r, 1000));  // what still arrives after the first frame
  return { firstFrameMs: Math.round(ms), bytes };
}

const first = await visit(() => page.goto(url));
const reload = await visit(() => page.reload());
await browser.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
const sizes = Object.fromEntries(["quibblo.wasm", "quibblo.data", "quibblo.js"].map((f) =>
  [f, fs.statSync(path.join(buildDir, f)).size]));
console.log(JSON.stringify({ network: "10 Mbit/s, 40 ms, CPU x4", first, reload, sizes }));
