// The browser test's checks of the page itself, without the native game:
// the game's end, touch play on a phone's screen with a hidden page's
// pause, any static host, and the words a page says when the browser lacks
// what the game needs or a download fails. Each check is a behaviour a
// player meets; runPageChecks(siteDir, url, check) runs them all.
import { spawn } from "node:child_process";
import { copyFileSync, cpSync, existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, serve } from "./driver.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(probe, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value || Date.now() > end) return value;
    await sleep(200);
  }
}

const statusOf = (page) => page.$eval("#status", (e) => e.textContent);
const running = (page) => page.evaluate(() => typeof Module !== "undefined" && !!Module.calledRun);
const ended = async (page) => /The game has ended/.test(await statusOf(page)) &&
  (await page.$eval("#again", (e) => getComputedStyle(e).display)) !== "none";

async function openPage(browser, url, viewport, errors) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url);
  return page;
}

// Quit from the main menu ends the game with the page's line and button.
async function quitEnds(browser, url, check) {
  const errors = [];
  const page = await openPage(browser, `${url}?arg=--window&arg=512x512`, { width: 800, height: 700 }, errors);
  await until(() => running(page), 60000);
  await sleep(1000);
  for (const key of ["x", "4"]) {
    await page.keyboard.press(key);
    await sleep(300);
  }
  const done = await until(() => ended(page), 15000);
  check(done && errors.length === 0,
    `Quit ends the game with a line and a button to start again ("${await statusOf(page)}"` +
    `${errors.length ? "; page errors: " + errors.join(" | ") : ""})`);
  await page.close();
}

// A phone: the canvas inside the screen, and a game started, played,
// paused (by a hidden page too) and ended by touch alone. Q ends the game
// only in the pause: that the page's hiding paused it, and showing it again
// resumed it, shows in what Q does.
async function touchPlay(browser, url, check) {
  const errors = [];
  const width = 390, height = 844;
  const page = await openPage(browser, url, { width, height, hasTouch: true, isMobile: true }, errors);
  await until(() => running(page), 60000);
  await sleep(1000);
  const box = await page.$eval("#canvas", (c) => c.getBoundingClientRect().toJSON());
  check(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 && box.bottom <= height + 0.5 &&
        box.width > 0.9 * width,
    `the canvas fills a ${width} x ${height} screen's width and lies within it ` +
    `(${Math.round(box.width)} x ${Math.round(box.height)} at ${Math.round(box.left)}, ${Math.round(box.top)})`);
  const tap = async (key) => {
    await page.tap(`#touch [data-key="${key}"]`);
    await sleep(400);
  };
  const hide = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => value });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  // Title, one player, difficulty 2, the level's start.
  for (const key of [13, 49, 49, 50]) await tap(key);
  await sleep(1500);
  await tap(13);
  await sleep(1000);
  const fire = await page.$eval('#touch [data-hold="4"]', (b) => {
    const r = b.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.touchscreen.touchStart(fire[0], fire[1]);
  await sleep(1000);
  await page.touchscreen.touchEnd();
  await hide(true);
  await sleep(300);
  await hide(false);
  await sleep(300);
  await tap(113);
  const quitInPlay = await until(() => ended(page), 3000);
  check(!quitInPlay, "shown again, the page's game goes on (Q in play does not end it)");
  await hide(true);
  await sleep(300);
  await tap(113);
  const done = await until(() => ended(page), 15000);
  check(done && errors.length === 0,
    `by touch a game starts, plays, is paused by the hidden page and ended with Q ("${await statusOf(page)}"` +
    `${errors.length ? "; page errors: " + errors.join(" | ") : ""})`);
  await page.close();
}

// A pad of the standard layout, made by the page's navigator.getGamepads:
// a game started with its buttons (as a desktop pad's: any button leaves
// the title, A is 1, B is 2, A again the level's Return) and paused with
// Start, which Q then ends.
async function padPlay(browser, url, check) {
  const errors = [];
  const page = await browser.newPage();
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                  axes: [0, 0, 0, 0], buttons };
    window.testPadButton = (index, down) => {
      buttons[index].pressed = down;
      buttons[index].value = down ? 1 : 0;
      pad.timestamp++;
    };
    navigator.getGamepads = () => [pad, null, null, null];
  });
  await page.goto(`${url}?arg=--window&arg=512x512`);
  await until(() => running(page), 60000);
  await sleep(1000);
  const press = async (index) => {
    await page.evaluate((i) => window.testPadButton(i, true), index);
    await sleep(200);
    await page.evaluate((i) => window.testPadButton(i, false), index);
    await sleep(300);
  };
  for (const button of [0, 0, 0, 1]) await press(button); // title, 1, 1, 2
  await sleep(1500);
  await press(0); // the level's start
  await sleep(1000);
  await press(9); // Start: the pause
  await page.keyboard.press("q");
  const done = await until(() => ended(page), 15000);
  check(done && errors.length === 0,
    `a browser's gamepad starts a game and pauses it as a desktop pad does ("${await statusOf(page)}"` +
    `${errors.length ? "; page errors: " + errors.join(" | ") : ""})`);
  await page.close();
}

// python3 -m http.server: no isolation headers of its own.
function plainServer(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const match = /port (\d+)/.exec(chunk.toString());
      if (match) resolve({ server, url: `http://127.0.0.1:${match[1]}/` });
    });
    server.on("exit", () => reject(new Error("python3 -m http.server did not start")));
  });
}

// A static host: the page runs through its service worker, and without it
// says what the server lacks.
async function staticHost(browser, siteDir, check) {
  const { server, url } = await plainServer(siteDir);
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    const ok = await until(async () => (await running(page)) && (await page.evaluate(() => crossOriginIsolated)), 60000);
    check(ok, "from python3 -m http.server the game runs, isolated by the page's service worker");
    await context.close();
    const other = await browser.createBrowserContext();
    const fresh = await other.newPage();
    await fresh.goto(`${url}?noworker`);
    const said = await until(async () => /shared memory/.test(await statusOf(fresh)) && statusOf(fresh), 20000);
    check(!!said, `without the service worker the page says what the server lacks ("${said || await statusOf(fresh)}")`);
    await other.close();
  } finally {
    server.kill();
  }
}

// A part missing from the site: the page names it and says what to do.
async function failedDownload(browser, siteDir, check) {
  const copy = mkdtempSync(join(tmpdir(), "zelvane-site-"));
  cpSync(siteDir, copy, { recursive: true });
  rmSync(join(copy, "zelvane.data"));
  const { server, url } = await serve(copy);
  try {
    const page = await browser.newPage();
    await page.goto(url);
    const said = await until(async () => /could not be downloaded/.test(await statusOf(page)) && statusOf(page), 20000);
    check(!!said, `a missing download is named on the page ("${said || await statusOf(page)}")`);
    await page.close();
  } finally {
    server.kill();
    rmSync(copy, { recursive: true, force: true });
  }
}

// No WebGL: the page says so, not a black canvas.
async function noWebGL(url, check) {
  const browser = await launchBrowser(["--disable-webgl", "--disable-3d-apis"]);
  try {
    const page = await browser.newPage();
    await page.goto(url);
    const said = await until(async () => /WebGL/.test(await statusOf(page)) && statusOf(page), 20000);
    check(!!said, `without WebGL the page says so ("${said || await statusOf(page)}")`);
  } finally {
    await browser.close();
  }
}

// The program goes compressed to a browser that takes gzip.
async function compressedProgram(siteDir, url, check) {
  const answer = await new Promise((resolve, reject) => {
    get(`${url}zelvane.wasm`, { headers: { "Accept-Encoding": "gzip, deflate" } }, (response) => {
      let bytes = 0;
      response.on("data", (chunk) => (bytes += chunk.length));
      response.on("end", () => resolve({ encoding: response.headers["content-encoding"], bytes }));
    }).on("error", reject);
  });
  const size = statSync(join(siteDir, "zelvane.wasm")).size;
  check(answer.encoding === "gzip" && answer.bytes < size,
    `--serve sends zelvane.wasm gzip-compressed (${answer.bytes} bytes for ${size})`);
}

// The benchmarks' peak world (the web build's bench/web program) lays five
// background pictures; the moon's, below the shots' rows at the left, is
// looked at: its middle is lit (drawn black, as pictures after the first
// frame of stars once were, it is not).
async function backgroundsShow(browser, sourceRoot, check) {
  const built = join(sourceRoot, "build-web", "game", "bench", "web");
  const files = ["js", "wasm", "worker.js", "data"].map((f) => join(built, `peak_frame.${f}`));
  if (!files.every(existsSync)) {
    check(false, `the peak-frame program is built (${built})`);
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), "zelvane-peak-"));
  for (const f of [...files, join(sourceRoot, "bench", "web", "peak_frame.html")])
    copyFileSync(f, join(dir, f.slice(f.lastIndexOf("/") + 1)));
  const { server, url } = await serve(dir);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 800 });
    await page.goto(`${url}peak_frame.html`);
    await sleep(3000);
    const shot = await page.screenshot({ clip: { x: 175, y: 520, width: 40, height: 40 }, encoding: "binary" });
    const mean = await page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: "image/png" }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 3;
      return sum / (data.length / 4);
    }, Array.from(shot));
    check(mean > 60, `a background picture shows in the peak world (mean ${mean.toFixed(0)} of 255 where the moon lies)`);
    await page.close();
  } finally {
    server.kill();
    rmSync(dir, { recursive: true, force: true });
  }
}

export async function runPageChecks(browser, siteDir, url, sourceRoot, check) {
  await backgroundsShow(browser, sourceRoot, check);
  await compressedProgram(siteDir, url, check);
  await quitEnds(browser, url, check);
  await touchPlay(browser, url, check);
  await padPlay(browser, url, check);
  await staticHost(browser, siteDir, check);
  await failedDownload(browser, siteDir, check);
  await noWebGL(url, check);
}
