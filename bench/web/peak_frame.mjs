// The browser's side of scripts/web --bench: serves the peak-frame page
// (peak_frame.html and the program built by the web build) on the loopback
// interface with the isolation headers, opens it in headless Chromium
// (software WebGL) and prints the figures the program leaves in the page as
// one line of JSON: {"paintMs": ..., "intervalMs": ..., "frames": ...}.
// Usage: node peak_frame.mjs DIR   (DIR holds peak_frame.html and its files)
import { serve, launchBrowser } from "../../tests/web/driver.mjs";

const { server, url } = await serve(process.argv[2]);
let status = 0;
let browser;
try {
  browser = await launchBrowser();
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
