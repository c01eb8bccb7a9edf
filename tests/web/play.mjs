// Plays the browser build in Debian's Chromium: the opening skipped by a tap, a summon and its
// reveal, the sounds fetched while the game plays (one pack of them refused by the server, which
// the game reports and plays on without), the save kept over a reload, sound running after the first
// tap, a hidden tab that stops the music and brings it back by the focus rule, a start without
// a network from the offline copy, and a cut-off package told on the page. Screenshots go to OUT.
// Usage: node tests/web/play.mjs BUILD_WEB OUT
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

const [buildDir = "build-web", outDir = "build-web/test"] = process.argv.slice(2);
const STAGE = { w: 720, h: 1280 };
const TIMEOUT = 60000;
fs.mkdirSync(outDir, { recursive: true });

function fail(message) {
  console.error(`web test: ${message}`);
  process.exit(1);
}

const chromium = process.env.CHROMIUM || ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find(fs.existsSync);
if (!chromium) fail("no Chromium found (set CHROMIUM)");
const server = await serve(buildDir);
const base = `http://127.0.0.1:${server.address().port}/index.html?trace=1`;
const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=no-user-gesture-required", "--window-size=405,720"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const userDataDir = fs.mkdtempSync(path.join(outDir, "profile-"));
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir, protocolTimeout: TIMEOUT });

let events = [];
const page = await browser.newPage();
await page.setViewport({ width: 405, height: 720, hasTouch: true, isMobile: true });
page.on("console", (msg) => {
  const text = msg.text();
  if (text.startsWith("{")) {
    try { events.push(JSON.parse(text)); } catch { /* not a trace line */ }
  } else if (msg.type() === "error" || msg.type() === "warning") {
    console.log(`page: ${text}`);
  }
});
page.on("pageerror", (err) => fail(`the page threw: ${err.message}`));

async function until(what, test, timeout = TIMEOUT) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = events.find(test);
    if (found) return found;
    if (Date.now() > end) fail(`waited in vain for ${what}; the last events: ${JSON.stringify(events.slice(-5))}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A touch at stage coordinates, through the letterboxed canvas.
async function tap(x, y) {
  const box = await (await page.$("#canvas")).boundingBox();
  await page.touchscreen.tap(box.x + (x / STAGE.w) * box.width, box.y + (y / STAGE.h) * box.height);
}

const screen = (label) => (e) => e.ev === "screen" && e.label === label;

// The server refuses the pack with the click sound on the first visit.
const CLICK = "/assets/sounds/clickxx.ogg";
const packs = JSON.parse(fs.readFileSync(path.join(buildDir, "assets/sounds/packs.json"), "utf8"));
const refused = packs.find((pack) => pack.files.some(([file]) => file === CLICK));
if (!refused) fail(`no sound pack holds ${CLICK}`);
const cdp = await page.createCDPSession();
await cdp.send("Fetch.enable", { patterns: [{ urlPattern: `*/${refused.url}` }] });
cdp.on("Fetch.requestPaused", (e) =>
  cdp.send("Fetch.fulfillRequest", { requestId: e.requestId, responseCode: 404, body: "" }).catch(() => {}));

await page.goto(base);
await until("the opening", (e) => e.ev === "screen" && e.mapx === 1);
await page.screenshot({ path: path.join(outDir, "opening.png") });
await tap(360, 640);
await until("home", screen("home"));
const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
if (audio !== "running") fail(`the audio context is ${audio} after the first tap`);
await new Promise((r) => setTimeout(r, 1500));  // the fade onto home
await tap(360, 1000);
const drawn = await until("a draw", (e) => e.ev === "draw");
await until("the save", (e) => e.ev === "log" && e.line === "savegame");
await until("the save stored in the browser", (e) => e.ev === "web" && e.op === "synced");
await new Promise((r) => setTimeout(r, 500));
await page.screenshot({ path: path.join(outDir, "reveal.png") });
console.log(`web test: drew id ${drawn.id} (rarity ${drawn.rarity}, level ${drawn.level})`);
const loaded = await until("every sound fetched", (e) => e.ev === "web" && e.op === "loaded");
const lostWanted = refused.files.map(([file]) => file).sort();
if (JSON.stringify([...loaded.lost].sort()) !== JSON.stringify(lostWanted))
  fail(`lost sounds ${JSON.stringify(loaded.lost)}, not the refused pack's ${JSON.stringify(lostWanted)}`);
await until("the refused sound reported", (e) => e.ev === "log" && e.line.includes(`cannot fetch ${CLICK}`) &&
  e.line.includes(`${refused.url}: the server answered 404`));
await cdp.send("Fetch.disable");

// A hidden tab is the phone's background: no ticks, every sound stopped; shown again, the music
// comes back by the focus rule.
async function visibility(hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}
events = [];
await visibility(true);
await until("the music stopped in a hidden tab", (e) => e.ev === "sound" && e.op === "stop" && e.channel === "music");
events = [];
await visibility(false);
await until("the music back on showing the tab", (e) => e.ev === "sound" && e.op === "play" && e.channel === "music");

// The save survives a reload.
events = [];
await page.reload();
await until("the stored save loaded", (e) => e.ev === "log" && e.line === "data loaded");
await tap(360, 640);
await until("home after the reload", screen("home"));
await new Promise((r) => setTimeout(r, 300));
// Installed, it plays without a network: the offline cache serves every file.
await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TIMEOUT });
await page.setOfflineMode(true);
events = [];
await page.reload();
await until("the opening without a network", (e) => e.ev === "screen" && e.mapx === 1);
await until("the save loaded offline", (e) => e.ev === "log" && e.line === "data loaded");
await page.setOfflineMode(false);

// A package cut off on the way: the game does not start, and the page says what was wrong.
const fresh = await browser.createBrowserContext();
const cutPage = await fresh.newPage();
const cutCdp = await cutPage.createCDPSession();
const cut = fs.readFileSync(path.join(buildDir, "quibblo.data")).subarray(0, 100000);
await cutCdp.send("Fetch.enable", { patterns: [{ urlPattern: "*/quibblo.data" }] });
cutCdp.on("Fetch.requestPaused", (e) => cutCdp.send("Fetch.fulfillRequest", {
  requestId: e.requestId, responseCode: 200, body: cut.toString("base64"),
  responseHeaders: [{ name: "Content-Type", value: "application/octet-stream" }] }).catch(() => {}));
await cutPage.goto(base);
const said = await cutPage.waitForFunction(() => {
  const text = document.getElementById("status").textContent;
  return text.includes("could not be started") && text;
}, { timeout: TIMEOUT }).then((handle) => handle.jsonValue());
if (!said.includes("quibblo.data is cut off")) fail(`a cut-off package is told as "${said}"`);
await fresh.close();
await browser.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
console.log("web test: passed");
