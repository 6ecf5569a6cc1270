// Measures how long the page takes to its first start screen, as a phone's player waits for it: cold
// (a new browser profile), warm (a reload with the service worker in control), launched again (the last
// page closed, a new one opened: the installed app started from the home screen) and offline (a reload
// with the network off), at device pixel ratio 1 and 3, each in fresh profiles several times. Prints the
// medians of where the time went, in ms since navigation: the page and its files in (html, index.*), the
// game's code running (main), its start done (started), the first frame done with the start screen on
// it (firstFrame, startScreen) and the next frame's callback (secondFrame: the first is on the page);
// and the bytes of the game's files on the wire in a warm reload. A measure, not a test: it fails only
// when the page does not start.   node web/test/start-times.mjs [--root build/web] [--runs N]
import { chromium } from 'playwright-core';
import { promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { StartServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');

const kPhone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const kLoadTimeoutMs = 60_000;
const kWholeMs = 10 * 60_000;
const kPollMs = 5;
const kGameFiles = /^\/(index\.(html|js|wasm|data))?$/;

const options = { root: path.join(repo, 'build', 'web'), runs: 5 };
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--root' && i + 1 < process.argv.length) {
    options.root = path.resolve(process.argv[++i]);
  } else if (process.argv[i] === '--runs' && i + 1 < process.argv.length) {
    options.runs = Number(process.argv[++i]);
  } else {
    console.error(`start-times: unknown argument "${process.argv[i]}" (use --root DIR, --runs N)`);
    process.exit(2);
  }
}
if (!Number.isInteger(options.runs) || options.runs < 1 || options.runs > 50) {
  console.error('start-times: --runs takes a whole number from 1 to 50');
  process.exit(2);
}

let browser = null;
let server = null;
let scratch = null;
const served = [];

async function Cleanup() {
  await browser?.close().catch(() => {});
  if (server) {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
  if (scratch) {
    await fs.rm(scratch, { recursive: true, force: true });
  }
}

// The moments of one start on the page's clock (ms since navigation), read once the start screen is up.
async function StartOf(page) {
  const deadline = Date.now() + kLoadTimeoutMs;
  for (;;) {
    const probe = await page.evaluate(() => {
      const module = globalThis.Module;
      return module && module.calledRun && typeof module.ccall === 'function' ? module.ccall('blockhop_probe', 'string')
                                                                              : null;
    }).catch(() => null);
    const p = probe ? JSON.parse(probe) : null;
    if (p && p.screen === 'start' && p.firstStartScreenMs !== null && p.startMarks.secondFrame !== null) {
      const files = await page.evaluate(() => {
        const out = {};
        for (const entry of performance.getEntriesByType('resource')) {
          const name = new URL(entry.name).pathname.replace(/^\//, '');
          if (/^index\.(js|wasm|data)$/.test(name)) {
            out[name] = entry.responseEnd;
          }
        }
        const navigation = performance.getEntriesByType('navigation')[0];
        out.html = navigation ? navigation.responseEnd : NaN;
        return out;
      });
      return { ...p.startMarks, ...files, firstFrame: p.firstFrameMs, startScreen: p.firstStartScreenMs };
    }
    if (Date.now() > deadline) {
      throw new Error(`no start screen within ${kLoadTimeoutMs / 1000} s`);
    }
    await new Promise((resolve) => setTimeout(resolve, kPollMs));
  }
}

function Median(values) {
  const known = values.filter((value) => typeof value === 'number' && Number.isFinite(value)).sort((a, b) => a - b);
  return known.length ? known[Math.floor(known.length / 2)] : NaN;
}

function Ms(value) {
  return Number.isFinite(value) ? `${value.toFixed(0)}` : '-';
}

async function Main() {
  const watchdog = setTimeout(() => {
    console.error(`start-times: FAILED: took over ${kWholeMs / 60000} minutes`);
    Cleanup().then(() => process.exit(1));
  }, kWholeMs);
  watchdog.unref();
  if (!(await fs.stat(path.join(options.root, 'sw.js')).catch(() => null))) {
    throw new Error(`${options.root}/sw.js is missing: run \`make web\``);
  }
  scratch = await fs.mkdtemp(path.join(os.tmpdir(), 'blockhop-start-'));
  server = await StartServer({ root: options.root, port: 0 });
  server.on('request', (request, response) => {
    response.on('finish', () => {
      served.push({ path: new URL(request.url, 'http://x').pathname,
                    bytes: Number(response.getHeader('content-length') || 0) });
    });
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const launch = {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  };
  const samples = {};
  const warmBytes = [];
  for (let run = 0; run < options.runs; ++run) {
    for (const ratio of [1, 3]) {
      // A fresh profile each time: a cold start meets no cache, no worker and no compiled code.
      const profile = await fs.mkdtemp(path.join(scratch, 'profile-'));
      const context = await chromium.launchPersistentContext(profile, { ...launch, ...kPhone,
                                                                         deviceScaleFactor: ratio });
      const page = context.pages()[0] || await context.newPage();
      const Keep = (name, start) => (samples[`${name} ${ratio}`] ??= []).push(start);
      await page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
      Keep('cold', await StartOf(page));
      await page.evaluate(() => navigator.serviceWorker.ready);
      // The worker fills its cache behind the first start; a player's second launch comes later.
      await page.waitForTimeout(1000);
      const from = served.length;
      await page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
      Keep('warm', await StartOf(page));
      warmBytes.push(served.slice(from).filter((entry) => kGameFiles.test(entry.path))
                       .reduce((sum, entry) => sum + entry.bytes, 0));
      // The installed app launched again: its last page closed a while ago, a new one opened.
      await page.close();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const launched = await context.newPage();
      await launched.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
      Keep('launch', await StartOf(launched));
      await context.setOffline(true);
      await launched.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
      Keep('offline', await StartOf(launched));
      await context.close();
    }
  }
  const columns = Object.keys(Object.values(samples)[0][0]);
  console.log(`start-times: medians of ${options.runs} starts each, ms since navigation; load ${os.loadavg()[0].toFixed(1)} ` +
              `on ${os.cpus().length} cores`);
  console.log(['start'.padEnd(10), ...columns.map((c) => c.padStart(11))].join(''));
  for (const [name, starts] of Object.entries(samples)) {
    console.log([name.padEnd(10), ...columns.map((c) => Ms(Median(starts.map((s) => s[c]))).padStart(11))].join(''));
  }
  console.log(`start-times: bytes of the game's files on the wire in a warm reload: ${Median(warmBytes)} (goal 0)`);
  console.log('start-times: goals: cold <= 1500 ms, warm and offline <= 500 ms to the start screen');
}

Main().then(Cleanup, async (error) => {
  console.error(`start-times: FAILED: ${error.stack}`);
  await Cleanup();
  process.exit(1);
});
