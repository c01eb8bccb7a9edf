// Sound waits for the player's first touch, and starts with it. A visible Chromium (on a virtual
// X display: headless Chromium lets any page play sound) keeps the page's audio context
// suspended until a gesture; the tap here is touch alone, as on a phone, where Chromium does not
// count touchstart as a gesture and the game's touch handling holds back the mouse events a tap
// would otherwise also give. The page is read through CDP without a gesture of its own, since
// puppeteer's evaluate would count as one.
// Usage: xvfb-run node tests/web/gesture.mjs BUILD_WEB
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

const [buildDir = "build-web"] = process.argv.slice(2);
const TIMEOUT = 60000;

function fail(message) {
  console.error(`web gesture test: ${message}`);
  process.exit(1);
}

if (!process.env.DISPLAY) fail("no X display (run it under xvfb-run)");
const chromium = process.env.CHROMIUM || ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find(fs.existsSync);
if (!chromium) fail("no Chromium found (set CHROMIUM)");
const server = await serve(buildDir);
const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=405,720"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quibblo-gesture-"));
const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, userDataDir,
  protocolTimeout: TIMEOUT, defaultViewport: null });
const page = (await browser.pages())[0] || await browser.newPage();
await page.setViewport({ width: 405, height: 720, hasTouch: true, isMobile: true });
page.on("console", (msg) => { if (msg.type() === "error") console.log(`page: ${msg.text()}`); });
page.on("pageerror", (err) => fail(`the page threw: ${err.message}`));
const cdp = await page.createCDPSession();

async function read(expression) {
  const { result, exceptionDetails } = await cdp.send("Runtime.evaluate",
    { expression, returnByValue: true, userGesture: false });
  if (exceptionDetails) fail(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}
async function until(what, expression, timeout = TIMEOUT) {
  for (const end = Date.now() + timeout; Date.now() < end;) {
    const value = await read(expression);
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail(`waited in vain for ${what}`);
}

const audioState = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : ''";
await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
await until("the first frame", "performance.getEntriesByName('quibblo-first-frame').length > 0");
await read(`window.quibbloInput = [];
  for (const type of ["touchstart", "touchend", "mousedown", "mouseup", "click"])
    addEventListener(type, (e) => quibbloInput.push(e.type), true); true`);
await new Promise((r) => setTimeout(r, 500));
const before = await read(audioState);
if (before !== "suspended") fail(`before any gesture the audio context is "${before}", not suspended`);

const box = await (await page.$("#canvas")).boundingBox();
await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
await until("the audio context running after the tap", `(${audioState}) === "running"`, 5000);
const input = await read("quibbloInput.join(' ')");
if (/mouse|click/.test(input)) fail(`the tap came with mouse events (${input}): not a touch-only tap`);
if (!/touchend/.test(input)) fail(`the tap gave no touch events (${input})`);
await browser.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
console.log(`web gesture test: passed (suspended before, running after a tap of ${input})`);
