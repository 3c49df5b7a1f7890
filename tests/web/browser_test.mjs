// The game in real browsers beside the native game. A journal of the
// campaign is played by both to the same ticks (--hold-at: each holds at a
// tick, its frame shown, until a key), the page's canvas and the native
// window are read back there and compared block by block; at a tick where
// a background picture has risen, its blocks are looked at too. Then, in a
// fresh page, the player's keys: the sound must be silent before the first
// and play after it, a game ended with a name typed at the prompt (a typo
// mended with Backspace), and that name must come back after a reload.
// Then the page alone (page_checks.mjs). All in Chromium (headless) and in
// Firefox ESR (a window on the virtual display).
// Usage (scripts/web --test runs it):
//   node browser_test.mjs SITE_DIR NATIVE_GAME SOURCE_ROOT [chromium|firefox...]
// with DISPLAY set and NODE_PATH finding puppeteer-core.
// WEB_TEST_PICTURES=DIR saves both pictures of each moment there (PPM).
import { spawn, execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { browsers, launchBrowser, serve, states } from "./driver.mjs";
import { runPageChecks } from "./page_checks.mjs";

const [siteDir, nativeGame, sourceRoot, ...asked] = process.argv.slice(2);
const size = 512; // both windows, in pixels
const journal = "two-players-format3.journal";

// The moments: ticks of the journal (a game of two players at difficulty 3,
// the menus' keys at ticks 0 to 26, the level's start at 85). Both programs
// draw the same world there, stars and pictures included (the decoration's
// numbers come from the journal's seed); what still differs is how two
// renderers round the edges of shapes and text. So at most 2 % of the 8 x 8
// pixel blocks with ink may differ (measured: 0 to 0.3 %; with the pictures
// drawn black, as the page once drew them, 22.7 % at tick 3000).
const moments = [
  { tick: 0, name: "title screen" },
  { tick: 3, name: "main menu" },
  { tick: 10, name: "players menu" },
  { tick: 20, name: "difficulty menu" },
  { tick: 50, name: "level intro" },
  { tick: 150, name: "in play" },
  // The first picture of the seed's rotation (a planet) has risen into the
  // field's lower middle, player one's craft over it (by tick 3000 the game
  // is over and the title's own planet is on the screen).
  { tick: 2600, name: "in play with a risen background", picture: { x0: 256, y0: 416, x1: 320, y1: 448 } },
];
const tolerance = 0.02;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failures++;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls probe until it gives a true value, for at most ms.
async function eventually(what, probe, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// The lines a program says, and a wait for the first matching one after
// the last taken.
class Lines {
  constructor() {
    this.lines = [];
    this.taken = 0;
  }
  add(text) {
    this.lines.push(...text.split("\n").filter((l) => l));
  }
  async next(pattern, what) {
    return eventually(what, () => {
      const at = this.lines.findIndex((l, i) => i >= this.taken && pattern.test(l));
      if (at < 0) return null;
      this.taken = at + 1;
      return this.lines[at];
    });
  }
}
const held = (tick) => new RegExp(`^Held at tick ${tick};`);

// --- Pictures ------------------------------------------------------------------

// An X window dump (xwd) of 32-bit pixels as RGB rows from the top left.
function parseWindowDump(dump) {
  const field = (i) => dump.readUInt32BE(4 * i);
  const headerSize = field(0), width = field(4), height = field(5);
  const littleEndian = field(7) === 0, bitsPerPixel = field(11), bytesPerLine = field(12);
  const masks = [field(14), field(15), field(16)];
  const offset = headerSize + field(19) * 12;
  if (bitsPerPixel !== 32) throw new Error("the window dump is not of 32-bit pixels");
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const at = offset + y * bytesPerLine + 4 * x;
      const v = littleEndian ? dump.readUInt32LE(at) : dump.readUInt32BE(at);
      masks.forEach((mask, c) => {
        const shift = Math.clz32(1) - Math.clz32(mask & -mask);
        rgb[3 * (y * width + x) + c] = ((v & mask) >>> shift) & 0xff;
      });
    }
  return { width, height, rgb };
}

// The canvas as the page shows it, after the browser's next frame (its
// pixels as base64: an array of numbers is slow to come through a driver).
async function pageScreen(page) {
  const { width, height, base64 } = await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext("2d");
    context.drawImage(source, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: copy.width, height: copy.height, base64: btoa(text) };
  });
  const rgba = Buffer.from(base64, "base64");
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i++)
    for (let c = 0; c < 3; c++) rgb[3 * i + c] = rgba[4 * i + c];
  return { width, height, rgb };
}

// Mean colours of the 8 x 8 pixel blocks, row by row.
function blockMeans(picture) {
  const across = picture.width >> 3, down = picture.height >> 3;
  const means = new Float64Array(across * down * 3);
  for (let y = 0; y < down * 8; y++)
    for (let x = 0; x < across * 8; x++)
      for (let c = 0; c < 3; c++)
        means[3 * ((y >> 3) * across + (x >> 3)) + c] += picture.rgb[3 * (y * picture.width + x) + c] / 64;
  return { across, down, means };
}

// The blocks within area (pixels; the whole picture without one) where
// either picture has ink (a channel's mean above 24: a star, a pixel or
// two, is not ink), and the share of them whose means differ by more than
// 24 in a channel.
function compare(a, b, area) {
  if (a.width !== b.width || a.height !== b.height)
    return { differing: 1, inked: 0, why: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  const A = blockMeans(a), B = blockMeans(b);
  const { x0, y0, x1, y1 } = area ?? { x0: 0, y0: 0, x1: a.width, y1: a.height };
  const inkAt = (m, i) => m[3 * i] > 24 || m[3 * i + 1] > 24 || m[3 * i + 2] > 24;
  let differing = 0, inked = 0;
  for (let row = y0 >> 3; row < y1 >> 3; row++)
    for (let x = x0 >> 3; x < x1 >> 3; x++) {
      const i = row * A.across + x;
      if (!inkAt(A.means, i) && !inkAt(B.means, i)) continue;
      inked++;
      if ([0, 1, 2].some((c) => Math.abs(A.means[3 * i + c] - B.means[3 * i + c]) > 24)) differing++;
    }
  return { differing: inked ? differing / inked : 0, inked };
}

function savePicture(picture, name) {
  if (!process.env.WEB_TEST_PICTURES) return;
  writeFileSync(join(process.env.WEB_TEST_PICTURES, `${name.replace(/ /g, "-")}.ppm`),
    Buffer.concat([Buffer.from(`P6 ${picture.width} ${picture.height} 255\n`), Buffer.from(picture.rgb)]));
}

// --- The native game -------------------------------------------------------

// xdotool's complaints about the focus of a display without a window
// manager are noise.
function xdotool(args) {
  return execFileSync("xdotool", args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
}

class NativeGame {
  constructor(args) {
    this.home = mkdtempSync(join(tmpdir(), "zelvane-native-"));
    this.said = new Lines();
    this.process = spawn(nativeGame, ["--window", `${size}x${size}`, ...args], {
      cwd: sourceRoot,
      env: { ...process.env, HOME: this.home, LIBGL_ALWAYS_SOFTWARE: "1", ALSOFT_DRIVERS: "null" },
      stdio: ["ignore", "pipe", "ignore"],
    });
    this.process.stdout.on("data", (chunk) => this.said.add(chunk.toString()));
  }
  async start() {
    this.window = await eventually("the native window", () => {
      try {
        return xdotool(["search", "--name", "^Zelvane$"]).trim().split("\n")[0];
      } catch {
        return null;
      }
    });
    xdotool(["windowmove", this.window, "0", "0"]);
  }
  key(name) {
    xdotool(["key", "--window", this.window, name]);
  }
  screen() {
    return parseWindowDump(execFileSync("xwd", ["-silent", "-id", this.window], { maxBuffer: 1 << 26 }));
  }
  stop() {
    this.process.kill("SIGKILL");
    rmSync(this.home, { recursive: true, force: true });
  }
}

// --- The page ----------------------------------------------------------------

async function openPage(browser, address, errors, said) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
    else if (said) said.add(message.text());
  });
  await page.goto(address);
  return page;
}

// The journal to the moments' ticks in the page and in the native game.
async function journalMoments(browser, url, name) {
  const holds = moments.map((m) => m.tick).join();
  const native = new NativeGame(["--replay", join("tests", "fixtures", "replay", journal), "--hold-at", holds]);
  const errors = [], said = new Lines();
  try {
    const page = await openPage(browser, `${url}?readback&journal=${journal}&arg=--window&arg=${size}x${size}` +
                                         `&arg=--hold-at&arg=${holds}`, errors, said);
    await native.start();
    for (const moment of moments) {
      await said.next(held(moment.tick), `the page's hold at tick ${moment.tick}`);
      await native.said.next(held(moment.tick), `the native hold at tick ${moment.tick}`);
      const web = await pageScreen(page), desktop = native.screen();
      savePicture(web, `${name}-${moment.tick}-web`);
      savePicture(desktop, `${name}-${moment.tick}-native`);
      const { differing, inked, why } = compare(web, desktop);
      check(!why && inked > 0 && differing <= tolerance,
        `${name}, tick ${moment.tick}, ${moment.name}: ${(100 * differing).toFixed(1)} % of ${inked} blocks with ` +
        `ink differ (at most ${100 * tolerance} %)${why ? ", " + why : ""}`);
      if (moment.picture) {
        // The picture's blocks: all of them lit in the native window, and
        // as in the page.
        const alone = compare(desktop, { ...desktop, rgb: new Uint8Array(desktop.rgb.length) }, moment.picture);
        const there = compare(web, desktop, moment.picture);
        const blocks = ((moment.picture.x1 - moment.picture.x0) >> 3) * ((moment.picture.y1 - moment.picture.y0) >> 3);
        check(alone.inked === blocks && there.differing <= tolerance,
          `${name}, tick ${moment.tick}: the risen picture's ${blocks} blocks are lit natively (${alone.inked}) ` +
          `and ${(100 * there.differing).toFixed(1)} % of them differ in the page`);
      }
      await page.keyboard.press(" ");
      native.key("space");
    }
    check(errors.length === 0, `${name}: no page error in the journal's play${errors.length ? ": " + errors.join(" | ") : ""}`);
    await page.close();
  } finally {
    native.stop();
  }
}

// What the page reports of itself to the player's session, through its
// console: every change of the game's state, and what the sound does on
// the title (before any key) and in the main menu (after the first). The
// test's own calls into a page count as a user's gesture, which would let
// the audio start: none is made before both reports.
function reportingScript() {
  const report = (what) => console.log("report " + JSON.stringify(what));
  // The audio context running, its clock moving on, and samples other than
  // silence reaching the speakers (an analyser on the game's master gain),
  // within ms.
  const sound = async (ms) => {
    const context = Object.values(AL.contexts)[0];
    if (!context) return { state: "missing", advanced: 0, peak: 0 };
    const analyser = context.audioCtx.createAnalyser();
    context.gain.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    const start = context.audioCtx.currentTime, end = performance.now() + ms;
    let peak = 0;
    while (performance.now() < end) {
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      if (peak > 0.001 && context.audioCtx.currentTime > start) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    context.gain.disconnect(analyser);
    return { state: context.audioCtx.state, advanced: context.audioCtx.currentTime - start, peak };
  };
  const heardIn = { 0: 500, 2: 5000 }; // TitleScreen, MenuMain
  let last = null;
  setInterval(() => {
    if (typeof Module === "undefined" || !Module.calledRun || !Module._wobWebGameState) return;
    const state = Module._wobWebGameState();
    if (state === last) return;
    last = state;
    report({ state });
    if (state in heardIn) {
      const ms = heardIn[state];
      delete heardIn[state];
      sound(ms).then((result) => report({ sound: result, state }));
    }
  }, 10);
}
const heard = (sound) => sound.state === "running" && sound.advanced > 0 && sound.peak > 0.001;
const describeSound = (s) => `audio context ${s.state}, its clock ${s.advanced.toFixed(2)} s on, peak ${s.peak.toFixed(4)}`;

// The white of the name prompt's row in the canvas: "Enter your name,
// player 1:", then "(Press Any Key)", narrower, once every name is in.
async function promptRow(page) {
  const picture = await pageScreen(page);
  const white = (x0, x1) => {
    let count = 0;
    for (let y = 262; y < 278; y++)
      for (let x = x0; x < x1; x++) {
        const at = 3 * (y * picture.width + x);
        if (picture.rgb[at] > 200 && picture.rgb[at + 1] > 200 && picture.rgb[at + 2] > 200) count++;
      }
    return count;
  };
  return { asking: white(190, 212) > 5, done: white(190, 212) === 0 && white(230, 280) > 5 };
}

// A player's session: the sound waits for the first key; a game ended (the
// cheat skips to the campaign's end) with a name typed at the prompt, "acx",
// Backspace, "e"; and after a reload the game's own file holds "ace".
async function playerSession(browser, url, name) {
  const errors = [], said = new Lines();
  const storage = await browser.createBrowserContext(); // of its own: no table yet
  const page = await storage.newPage();
  await page.setViewport({ width: 800, height: 700 });
  page.on("pageerror", (error) => errors.push(String(error)));
  let state = -1;
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
    const report = /^report (.*)/.exec(message.text());
    if (!report) return;
    const what = JSON.parse(report[1]);
    if (what.sound) said.add(JSON.stringify(what));
    else state = what.state;
  });
  await page.evaluateOnNewDocument(reportingScript);
  await page.goto(`${url}?readback&arg=--window&arg=${size}x${size}`);
  const press = async (...keys) => {
    for (const key of keys) await page.keyboard.press(key);
  };
  const reach = (wanted) => eventually(`game state ${wanted}`, () => state === states[wanted]);
  const soundIn = async (wanted) => JSON.parse(await said.next(new RegExp(`"state":${states[wanted]}}$`),
                                                              `the sound's report in ${wanted}`)).sound;
  const before = await soundIn("TitleScreen");
  check(!heard(before), `${name}: no sound before the first key (${describeSound(before)})`);
  await press("x");
  const after = await soundIn("MenuMain");
  check(heard(after), `${name}: the first key starts the sound (${describeSound(after)})`);

  await press("1");
  await reach("MenuPlayers");
  await press("1");
  await reach("MenuDifficulty");
  await press("0");
  // Levels 1, 6, 11 and 16, each ended by the cheat's 5, which skips four.
  for (;;) {
    await reach("StartLevel");
    await press("Enter");
    await reach("Running");
    await press("v", "e", "x", "o");
    await reach("MenuCheat");
    await press("5");
    await reach("FinishLevel");
    await press("Enter");
    await eventually("the next level or the game's end", () => state === states.StartLevel || state === states.GameOver);
    if (state === states.GameOver) break;
  }
  await eventually("the name prompt", async () => (await promptRow(page)).asking);
  await press("a", "c", "x", "Backspace", "e", "Enter");
  await eventually("the prompt's end", async () => (await promptRow(page)).done);
  // Stored in the browser (the page writes the home folder to IndexedDB
  // every few seconds and when it is left): the reload comes after.
  await eventually("the high scores in the browser's storage", () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open("/home/web_user");
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(false);
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/home/web_user/.zelvane");
      get.onsuccess = () => resolve(!!get.result && get.result.contents && get.result.contents.length > 0);
      get.onerror = () => resolve(false);
    };
  })), 10000);
  state = -1;
  await page.reload();
  await reach("TitleScreen");
  const loaded = await page.evaluate(() => {
    const path = "/home/web_user/.zelvane";
    return FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : [];
  });
  // One record: the name's length, the name, the score, the difficulty (big-endian).
  const expected = [0, 0, 0, 3, 97, 99, 101, 0, 0, 0, 0, 0, 0, 0, 0];
  check(loaded.join() === expected.join(),
    `${name}: the name typed at the prompt comes back after a reload (${loaded.length} bytes: ` +
    `${Buffer.from(loaded).toString("latin1").replace(/[^ -~]/g, ".")})`);
  check(errors.length === 0, `${name}: no page error in the player's session${errors.length ? ": " + errors.join(" | ") : ""}`);
  await storage.close();
}

// The site with the journal beside it.
const site = mkdtempSync(join(tmpdir(), "zelvane-site-"));
execFileSync("cp", ["-a", `${siteDir}/.`, site]);
copyFileSync(join(sourceRoot, "tests", "fixtures", "replay", journal), join(site, journal));
const { server, url } = await serve(site);
try {
  for (const name of asked.length ? asked : browsers) {
    let browser;
    try {
      const started = Date.now();
      const lap = (what) => console.log(`${name}: ${what} after ${((Date.now() - started) / 1000).toFixed(1)} s`);
      browser = await launchBrowser(name);
      await journalMoments(browser, url, name);
      lap("the journal's moments");
      await playerSession(browser, url, name);
      lap("the player's session");
      await runPageChecks(browser, name, siteDir, url, check);
      lap("the page's checks");
    } catch (error) {
      check(false, `${name}: ${error.stack || error}`);
    } finally {
      if (browser) await browser.close();
    }
  }
} finally {
  server.kill();
  rmSync(site, { recursive: true, force: true });
}
console.log(failures ? `${failures} failed` : "all passed");
process.exit(failures ? 1 : 0);
