// The browser test's checks of the page itself, without the native game:
// the game's end, touch play on a phone's screen with a hidden page's
// pause, any static host, and the words a page says when the browser lacks
// what the game needs or a download fails. Each check is a behaviour a
// player meets; runPageChecks runs them all.
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, serve, states } from "./driver.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(probe, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value || Date.now() > end) return value;
    await sleep(50);
  }
}

// A wait for a state of the game.
async function reach(page, state) {
  const reached = await until(() => page.evaluate((s) => Module.calledRun && Module._wobWebGameState() === s,
                                                  states[state]), 60000);
  if (!reached) throw new Error(`the game never reached ${state}`);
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
  await reach(page, "TitleScreen");
  await page.keyboard.press("x");
  await reach(page, "MenuMain");
  await page.keyboard.press("4");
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
  // ?touch: Firefox's driver gives no touch screen, only touches.
  const page = await openPage(browser, `${url}?touch`, { width, height, hasTouch: true, isMobile: true }, errors);
  await reach(page, "TitleScreen");
  const box = await page.$eval("#canvas", (c) => c.getBoundingClientRect().toJSON());
  check(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 && box.bottom <= height + 0.5 &&
        box.width > 0.9 * width,
    `the canvas fills a ${width} x ${height} screen's width and lies within it ` +
    `(${Math.round(box.width)} x ${Math.round(box.height)} at ${Math.round(box.left)}, ${Math.round(box.top)})`);
  const tap = async (key, state) => {
    await page.tap(`#touch [data-key="${key}"]`);
    if (state) await reach(page, state);
  };
  const hide = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => value });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  // Title, one player, difficulty 2, the level's start.
  await tap(13, "MenuMain");
  await tap(49, "MenuPlayers");
  await tap(49, "MenuDifficulty");
  await tap(50, "StartLevel");
  await tap(13, "Running");
  const fire = await page.$eval('#touch [data-hold="4"]', (b) => {
    const r = b.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.touchscreen.touchStart(fire[0], fire[1]);
  await page.touchscreen.touchEnd();
  await hide(true);
  await reach(page, "Paused");
  await hide(false);
  await reach(page, "Running");
  // Q in play is no quit: the hidden page pauses the game after it.
  await tap(113);
  await hide(true);
  await reach(page, "Paused");
  check(!(await ended(page)), "shown again, the page's game goes on (Q in play does not end it)");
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
    window.testPadReads = 0;
    navigator.getGamepads = () => {
      window.testPadReads++;
      return [pad, null, null, null];
    };
  });
  await page.goto(`${url}?arg=--window&arg=512x512`);
  await reach(page, "TitleScreen");
  // The pads read twice more (once a tick): a button held when the game
  // first sees the pad is not a press.
  const twoReads = async (reads) => {
    if (!(await until(() => page.evaluate((n) => window.testPadReads >= n + 2, reads), 5000)))
      throw new Error("the game does not read the pads");
  };
  await twoReads(0);
  // Held until the game has moved on, then let go.
  const press = async (index, state) => {
    await page.evaluate((i) => window.testPadButton(i, true), index);
    await reach(page, state);
    await twoReads(await page.evaluate((i) => (window.testPadButton(i, false), window.testPadReads), index));
  };
  await press(0, "MenuMain");
  await press(0, "MenuPlayers");
  await press(0, "MenuDifficulty");
  await press(1, "StartLevel");
  await press(0, "Running");
  await press(9, "Paused"); // Start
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
async function noWebGL(name, url, check) {
  const browser = await launchBrowser(name, { chromiumArgs: ["--disable-webgl", "--disable-3d-apis"],
                                              firefoxPrefs: { "webgl.disabled": true } });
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

export async function runPageChecks(browser, name, siteDir, url, check) {
  const named = (ok, what) => check(ok, `${name}: ${what}`);
  await compressedProgram(siteDir, url, named);
  await quitEnds(browser, url, named);
  await touchPlay(browser, url, named);
  await padPlay(browser, url, named);
  await staticHost(browser, siteDir, named);
  await failedDownload(browser, siteDir, named);
  await noWebGL(name, url, named);
}
