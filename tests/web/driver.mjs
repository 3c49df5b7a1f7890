// What the browser test and the browser's benchmark share: the site served
// on the loopback interface with the isolation headers (serve.py, on a port
// the system picks), and the browsers: headless Chromium with software
// WebGL, and Firefox ESR with a window on the virtual display (DISPLAY),
// since a headless Firefox has no WebGL.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
const here = dirname(fileURLToPath(import.meta.url));

// Serves dir; resolves to the running server and the site's URL.
export function serve(dir) {
  const server = spawn("python3", [join(here, "..", "..", "platform", "web", "serve.py"), dir, "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const match = /Serving (\S+)/.exec(chunk.toString());
      if (match) resolve({ server, url: match[1] });
    });
    server.on("exit", () => reject(new Error("the server did not start")));
  });
}

export const browsers = ["chromium", "firefox"];

// The game's states (GameStateValue in Source/Zelvane.h), as the page's
// wobWebGameState gives them.
export const states = { TitleScreen: 0, MenuMain: 2, MenuPlayers: 3, MenuDifficulty: 4, MenuCheat: 7,
                        StartLevel: 8, Running: 9, Paused: 10, FinishLevel: 11, GameOver: 12 };

// Firefox plays sound only through a sound server: a PulseAudio of its own,
// on a socket in a folder of its own, with a null sink. Resolves to it and
// the address for PULSE_SERVER once it answers there.
async function soundServer() {
  const dir = mkdtempSync(join(tmpdir(), "zelvane-pulse-"));
  const socket = join(dir, "native");
  const server = spawn("pulseaudio", ["-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                      "-L", "module-null-sink",
                                      "-L", `module-native-protocol-unix socket=${socket} auth-anonymous=1`], {
    env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir },
    stdio: "ignore",
  });
  // Its folder goes once it has ended: ending, it writes there.
  const ended = new Promise((resolve) => {
    server.once("exit", resolve);
    server.once("error", resolve); // not started at all
  });
  const stop = async () => {
    server.kill();
    await ended;
    rmSync(dir, { recursive: true, force: true });
  };
  const end = Date.now() + 10000;
  while (!existsSync(socket)) {
    if (Date.now() > end || server.exitCode !== null) {
      await stop();
      throw new Error("PulseAudio did not start (the pulseaudio package is needed)");
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { stop, address: `unix:${socket}` };
}

// kind: "chromium" or "firefox". Audio waits for the first key or click in
// both, as on a desktop (a headless Chromium would start it at once).
// chromiumArgs: more of Chromium's switches (--disable-webgl for a browser
// without it); firefoxPrefs: more of Firefox's preferences.
export async function launchBrowser(kind = "chromium", { chromiumArgs = [], firefoxPrefs = {} } = {}) {
  if (kind === "firefox") {
    const sound = await soundServer();
    try {
      const browser = await puppeteer.launch({
        browser: "firefox",
        executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
        headless: false,
        env: { ...process.env, PULSE_SERVER: sound.address },
        extraPrefsFirefox: { "media.autoplay.default": 1, "media.autoplay.block-webaudio": true, ...firefoxPrefs },
      });
      const close = browser.close.bind(browser);
      browser.close = async () => {
        try {
          await close();
        } finally {
          await sound.stop();
        }
      };
      return browser;
    } catch (error) {
      await sound.stop();
      throw error;
    }
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--autoplay-policy=document-user-activation-required", ...chromiumArgs],
  });
}
