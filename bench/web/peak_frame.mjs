// The browser's side of scripts/web --bench: serves the peak-frame page
// (peak_frame.html and the program built by the web build) on the loopback
// interface with the isolation headers, opens it in headless Chromium
// (software WebGL) and prints the figures the program leaves in the page as
// one line of JSON: {"paintMs": ..., "intervalMs": ..., "frames": ...}.
// Usage: node peak_frame.mjs DIR   (DIR holds peak_frame.html and its files)
import { spawn } from "node:child_process";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
const here = dirname(fileURLToPath(import.meta.url));

const server = spawn("python3", [join(here, "../../platform/web/serve.py"), process.argv[2], "0"], {
  stdio: ["ignore", "pipe", "inherit"],
});
const url = await new Promise((resolve, reject) => {
  server.stdout.on("data", (chunk) => {
    const match = /Serving (\S+)/.exec(chunk.toString());
    if (match) resolve(match[1]);
  });
  server.on("exit", () => reject(new Error("the server did not start")));
});
let status = 0;
let browser;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 800 });
  page.on("pageerror", (error) => {
    console.error(`page error: ${error}`);
    status = 1;
  });
  await page.goto(`${url}peak_frame.html`);
  await page.waitForFunction(() => window.peakFrame, { timeout: 240000, polling: 500 });
  console.log(JSON.stringify(await page.evaluate(() => window.peakFrame)));
} catch (error) {
  console.error(String(error));
  status = 1;
} finally {
  if (browser) await browser.close();
  server.kill();
}
process.exit(status);
