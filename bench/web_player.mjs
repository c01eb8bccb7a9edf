// One player of the browser build for the start-up benchmarks: headless Chromium in a fresh
// profile, with the network at 10 Mbit/s and 40 ms and the CPU slowed four times.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

// puppeteer-core is installed with the browser test (tests/web).
const puppeteer = createRequire(new URL("../tests/web/package.json", import.meta.url))("puppeteer-core");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");

export async function startPlayer() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quibblo-bench-"));
  const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir, protocolTimeout: 180000 });
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 40, downloadThroughput: (10e6 / 8), uploadThroughput: (10e6 / 8) });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const player = {
    page,
    userDataDir,
    loaded: false,  // the game has every file that comes after the start: set false before a visit
    // The page's "quibblo-first-frame" mark, in milliseconds from the navigation.
    firstFrame: () => page.waitForFunction(() => {
      const mark = performance.getEntriesByName("quibblo-first-frame")[0];
      return mark && mark.startTime;
    }, { timeout: 120000, polling: 20 }).then((handle) => handle.jsonValue()),
    // Until the game has every file and the offline copy is kept, as before a player's next visit.
    async settle() {
      for (const end = Date.now() + 120000; !player.loaded && Date.now() < end;) await new Promise((r) => setTimeout(r, 50));
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await new Promise((r) => setTimeout(r, 500));
    },
    async close() {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
  page.on("console", (msg) => { if (msg.text().startsWith('{"ev":"web","op":"loaded"')) player.loaded = true; });
  return player;
}
