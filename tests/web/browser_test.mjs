// The game in a real browser beside the native game: the site served on the
// loopback interface with the isolation headers, headless Chromium (software
// WebGL) driven through the DevTools protocol, and the native program on a
// virtual display driven by xdotool. The same keys reach both; at each
// moment of the table the page's canvas and the native window are read back
// and compared block by block. Then, in a level, an OpenAL source must be
// playing, and no page error may have been seen.
// Usage (scripts/web --test runs it): node browser_test.mjs SITE_DIR NATIVE_GAME SOURCE_ROOT
// with DISPLAY set for the native game and NODE_PATH finding puppeteer-core.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launchBrowser } from "./driver.mjs";
import { runPageChecks } from "./page_checks.mjs";

const [siteDir, nativeGame, sourceRoot] = process.argv.slice(2);
const size = 512; // both windows, in pixels

// The moments: the keys that lead to each from the one before, and the
// share of the blocks with ink that may differ (flames and enemies move with
// time; the stars, drawn from each program's own clock-seeded sequence, are
// too small to count). Each moment is compared until both programs show it,
// for at most `within` ms: the pictures' best match in that time counts.
const moments = [
  { name: "title screen", keys: [], blocks: 0.1 },
  { name: "main menu", keys: ["x"], blocks: 0.1 },
  { name: "options menu", keys: ["2"], blocks: 0.1 },
  { name: "main menu again", keys: ["0"], blocks: 0.1 },
  { name: "high scores", keys: ["3"], blocks: 0.1 },
  // The page holds its '1' down long enough to repeat: a repeat reaching the
  // game would go on to the difficulty menu.
  { name: "players menu", keys: ["x", "1"], held: 3, blocks: 0.1 },
  { name: "difficulty menu", keys: ["1"], blocks: 0.1 },
  { name: "level intro", keys: ["2"], blocks: 0.08 },
  // The grid sways from side to side: a block may match one up to 64
  // pixels aside. Soon after the start (within a second), before enemy fire
  // can have hit a craft in one program and not in the other; the shots and
  // the charge bars still differ with each program's pace (a grid drawn
  // wrong differs in most of its blocks).
  { name: "in play", keys: ["space"], blocks: 0.35, shift: 8, within: 1000 },
];
const within = 10000;

let failures = 0, checks = 0;
function check(ok, what) {
  checks++;
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failures++;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function eventually(what, probe, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

// --- The native game -------------------------------------------------------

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

// xdotool's complaints about the focus of a display without a window
// manager are noise.
function xdotool(args) {
  return execFileSync("xdotool", args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
}

class NativeGame {
  constructor() {
    this.home = mkdtempSync(join(tmpdir(), "zelvane-native-"));
    this.process = spawn(nativeGame, ["--window", `${size}x${size}`], {
      cwd: sourceRoot,
      env: { ...process.env, HOME: this.home, LIBGL_ALWAYS_SOFTWARE: "1", ALSOFT_DRIVERS: "null" },
      stdio: "ignore",
    });
  }
  async start() {
    this.window = await eventually("the native window", () => {
      try {
        const ids = xdotool(["search", "--name", "^Zelvane$"]);
        return ids.trim().split("\n")[0];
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


async function pageScreen(page) {
  const rgba = await page.evaluate(() => {
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext("2d");
    context.drawImage(source, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    return { width: copy.width, height: copy.height, pixels: Array.from(data) };
  });
  const rgb = new Uint8Array(rgba.width * rgba.height * 3);
  for (let i = 0; i < rgba.width * rgba.height; i++)
    for (let c = 0; c < 3; c++) rgb[3 * i + c] = rgba.pixels[4 * i + c];
  return { width: rgba.width, height: rgba.height, rgb };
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

// The blocks where either picture has ink (a channel's mean above 24: the
// stars, a pixel or two, are not ink), and the share of them that differ:
// whose means differ by more than 24 in a channel from every block of the
// other picture in the same row up to `shift` blocks aside.
function compare(a, b, shift = 0) {
  if (a.width !== b.width || a.height !== b.height)
    return { differing: 1, inked: 0, why: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  const A = blockMeans(a), B = blockMeans(b);
  const inkAt = (m, i) => m[3 * i] > 24 || m[3 * i + 1] > 24 || m[3 * i + 2] > 24;
  const near = (m, i, n, j) => [0, 1, 2].every((c) => Math.abs(m[3 * i + c] - n[3 * j + c]) <= 24);
  const matched = (m, n, row, x) => {
    for (let dx = -shift; dx <= shift; dx++)
      if (x + dx >= 0 && x + dx < A.across && near(m, row * A.across + x, n, row * A.across + x + dx)) return true;
    return false;
  };
  let differing = 0, inked = 0;
  for (let row = 0; row < A.down; row++)
    for (let x = 0; x < A.across; x++) {
      const i = row * A.across + x;
      if (!inkAt(A.means, i) && !inkAt(B.means, i)) continue;
      inked++;
      if (!matched(A.means, B.means, row, x) || !matched(B.means, A.means, row, x)) differing++;
    }
  return { differing: inked ? differing / inked : 0, inked };
}

const { server, url } = await serve(siteDir);
const native = new NativeGame();
const pageErrors = [];
let browser;
try {
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(`${message.text()} (${JSON.stringify(message.stackTrace().slice(0, 3))})`);
  });
  // readback keeps the drawing buffer so that the canvas can be read.
  await page.goto(`${url}?readback&arg=--window&arg=${size}x${size}`);
  await native.start();
  // The game names its window once it runs; the page starts with another title.
  await eventually("the game's window title", async () => (await page.title()) === "Zelvane", 60000);
  await eventually("the game's first frame", async () => {
    const screen = await pageScreen(page);
    return compare(screen, screen).inked > 0;
  }, 60000);
  check(true, "the title screen appears in the page");

  for (const moment of moments) {
    for (const [i, key] of moment.keys.entries()) {
      const name = key === "space" ? " " : key;
      if (moment.held && i === moment.keys.length - 1) {
        for (let n = 0; n < moment.held; n++) await page.keyboard.down(name); // repeats after the first
        await page.keyboard.up(name);
      } else {
        await page.keyboard.press(name);
      }
      native.key(key);
      await sleep(300);
    }
    // Both pictures again and again until they match (each program takes
    // the keys at its own pace), the best match kept.
    let web, desktop, result;
    const end = Date.now() + (moment.within ?? within);
    do {
      const nativePicture = native.screen();
      const picture = await pageScreen(page);
      const r = compare(picture, nativePicture, moment.shift);
      if (!result || r.differing < result.differing) [web, desktop, result] = [picture, nativePicture, r];
      if (!r.why && r.inked > 0 && r.differing <= moment.blocks) break;
      await sleep(100);
    } while (Date.now() < end);
    if (process.env.WEB_TEST_PICTURES) {
      // Both pictures as PPM files, to look at.
      const save = (picture, who) => writeFileSync(join(process.env.WEB_TEST_PICTURES, `${moment.name.replace(/ /g, "-")}-${who}.ppm`),
        Buffer.concat([Buffer.from(`P6 ${picture.width} ${picture.height} 255\n`), Buffer.from(picture.rgb)]));
      save(web, "web");
      save(desktop, "native");
    }
    const { differing, inked, why } = result;
    check(!why && inked > 0 && differing <= moment.blocks,
      `${moment.name}: ${(100 * differing).toFixed(1)}% of ${inked} blocks with ink differ (at most ${100 * moment.blocks}%)${why ? ", " + why : ""}`);
  }

  const playing = await page.evaluate(() => {
    let count = 0;
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      for (const source in context.sources) if (context.sources[source].state === 0x1012) count++;
    }
    return count;
  });
  check(playing > 0, `an OpenAL source plays in the level (${playing} playing)`);
  const audio = await page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join());
  check(audio === "running", `the keys started the sound (audio context ${audio})`);

  // The high-score file, stored in the browser, is there again after a reload.
  const stored = await page.evaluate(() => new Promise((resolve) => {
    Module._wobWebSaveHighScores();
    FS.syncfs(false, () => resolve(Array.from(FS.readFile("/home/web_user/.zelvane"))));
  }));
  await page.reload();
  await eventually("the reloaded game", () => page.evaluate(() => typeof Module !== "undefined" && Module.calledRun));
  const loaded = await page.evaluate(() => {
    const path = "/home/web_user/.zelvane";
    return FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : null;
  });
  check(loaded !== null && loaded.join() === stored.join(),
    `the high scores come back from the browser's storage (${stored.length} bytes stored, ${loaded ? loaded.length : "none"} loaded)`);
  check(pageErrors.length === 0, `no page error${pageErrors.length ? ": " + pageErrors.join(" | ") : ""}`);
  await runPageChecks(browser, siteDir, url, sourceRoot, check);
} catch (error) {
  check(false, String(error));
} finally {
  if (browser) await browser.close();
  native.stop();
  server.kill();
}
console.log(`${checks - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
