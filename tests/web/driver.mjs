// What the browser test and the browser's benchmark share: the site served
// on the loopback interface with the isolation headers (serve.py, on a port
// the system picks), and headless Chromium with software WebGL.
import { spawn } from "node:child_process";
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

// extraArgs: more of Chromium's switches (--disable-webgl for a browser
// without it).
export function launchBrowser(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           ...extraArgs],
  });
}
