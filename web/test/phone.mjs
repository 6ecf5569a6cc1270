// Plays the browser build as a phone does, in Debian's Chromium with phone emulation (390 x 844 CSS
// pixels, ratio 3, touch): installable (manifest, icons, a worker that controls the page, no
// installability errors), offline after one visit, a new build taken on the next launch, a run held
// while the page is hidden, touch on every control, the canvas at device pixels, play without
// IndexedDB, and a console with no warnings from the game; it prints the start times (cold, warm,
// offline; ratio 1 and 3) and the bytes of a warm reload.   node web/test/phone.mjs [--root build/web]
import { chromium } from 'playwright-core';
import { promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { WriteAppFiles } from '../app-files.mjs';
import { StartServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kLoadTimeoutMs = 90_000;
const kScreenTimeoutMs = 20_000;
const kRunTimeoutMs = 90_000;
const kWholeTestMs = 8 * 60_000;
const kPollMs = 30;
const kHiddenMs = 5000;
const kRuns = 5;
// The page's own files: their bytes on the wire in a warm reload (goal 0).
const kGameFiles = /^\/(index\.(html|js|wasm|data))?$/;
const kNotKept = 'Progress will not be kept';

const options = { root: path.join(repo, 'build', 'web'), out: path.join(repo, 'build', 'web-test') };
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--root' && i + 1 < process.argv.length) {
    options.root = path.resolve(process.argv[++i]);
  } else {
    console.error(`phone-test: unknown argument "${process.argv[i]}" (use --root DIR)`);
    process.exit(2);
  }
}

const figures = [];
let browser = null;
let installed = null;
let server = null;
let scratch = null;
let port = 0;
let served = [];

function Say(text) {
  console.log(`phone-test: ${text}`);
}

class CheckFailed extends Error {}
function Check(condition, message) {
  if (!condition) {
    throw new CheckFailed(message);
  }
}

function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function StopServer() {
  if (server) {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    server = null;
  }
}

// Serves the copy of the page on the same port each time (a worker belongs to its origin), counting
// the body bytes of every answer.
async function Serve() {
  server = await StartServer({ root: scratch, port });
  port = server.address().port;
  server.on('request', (request, response) => {
    response.on('finish', () => {
      served.push({ path: new URL(request.url, 'http://x').pathname, status: response.statusCode,
                    bytes: Number(response.getHeader('content-length') || 0) });
    });
  });
  return `http://127.0.0.1:${port}/`;
}

async function Cleanup() {
  await installed?.close().catch(() => {});
  await browser?.close().catch(() => {});
  await StopServer();
  if (scratch) {
    await fs.rm(scratch, { recursive: true, force: true });
  }
}

// One page of the game, with its console and errors kept.
class GamePage {
  constructor(page) {
    this.page = page;
    this.warnings = [];
    this.errors = [];
    this.lastProbe = null;
    page.on('console', (message) => {
      if (message.type() === 'warning' || message.type() === 'error') {
        this.warnings.push(`${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => this.errors.push(error.message));
    page.on('crash', () => this.errors.push('the page crashed'));
  }

  async Probe() {
    // A page that starts again (a new build taking over at launch) has no answer until it runs.
    const text = await this.page.evaluate(() => {
      const module = globalThis.Module;
      return module && module.calledRun && typeof module.ccall === 'function' ? module.ccall('blockhop_probe', 'string')
                                                                              : null;
    }).catch((error) => {
      if (/context was destroyed|navigation/i.test(error.message)) {
        return null;
      }
      throw error;
    });
    this.lastProbe = text ? JSON.parse(text) : null;
    return this.lastProbe;
  }

  async WaitFor(what, condition, timeoutMs = kScreenTimeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const probe = await this.Probe();
      if (probe && condition(probe)) {
        return probe;
      }
      Check(this.errors.length === 0, `the page threw while waiting for ${what}: ${this.errors[0]}`);
      Check(Date.now() < deadline, `${what}: not seen within ${timeoutMs / 1000} s`);
      await Sleep(kPollMs);
    }
  }

  StartScreen() {
    return this.WaitFor('the start screen', (p) => p.screen === 'start' && p.firstStartScreenMs !== null,
                        kLoadTimeoutMs);
  }

  async Touch(widget, name) {
    Check(widget, `the ${name} is not on screen (screen "${this.lastProbe?.screen}")`);
    await this.page.touchscreen.tap(widget.x, widget.y);
  }

  async TouchSky(probe) {
    await this.page.touchscreen.tap(probe.canvas.x + probe.canvas.w / 2, probe.canvas.y + probe.canvas.h * 0.6);
  }

  // Plays a run already started to its end by touch: a jump when the block is in reach, `jumps` of them,
  // then none. The game-over probe.
  async PlayOut(jumps) {
    const deadline = Date.now() + kRunTimeoutMs;
    let made = 0;
    for (;;) {
      const probe = await this.Probe();
      Check(Date.now() < deadline, `the run did not end within ${kRunTimeoutMs / 1000} s`);
      Check(this.errors.length === 0, `the page threw: ${this.errors[0]}`);
      if (probe.screen === 'gameover') {
        return probe;
      }
      if (made < jumps && probe.state === 'playing' && probe.grounded && probe.tapIn !== null && probe.tapIn < 0.03 &&
          probe.tapIn > -0.15) {
        await this.TouchSky(probe);
        await this.WaitFor('a jump', (p) => p.jumps > probe.jumps || p.state !== 'playing');
        ++made;
        continue;
      }
      await Sleep(kPollMs / 2);
    }
  }
}

async function NewPhone(contextOptions = kPhone) {
  const context = await browser.newContext(contextOptions);
  return { context, game: new GamePage(await context.newPage()) };
}

// Runs one named step; the first failure ends the test with its reason.
async function Step(name, game, body) {
  try {
    const result = await body();
    Check(!game || game.errors.length === 0, `the page threw: ${game?.errors[0]}`);
    Say(`ok: ${name}`);
    return result;
  } catch (error) {
    console.error(`phone-test: FAILED: ${name}: ${error.message}`);
    if (!(error instanceof CheckFailed)) {
      console.error(error.stack);
    }
    if (game) {
      console.error(`phone-test: last probe: ${JSON.stringify(game.lastProbe)}`);
      for (const line of [...game.errors, ...game.warnings].slice(-20)) {
        console.error(`  ${line}`);
      }
      const file = path.join(options.out, `phone-failed-${name.replace(/[^a-z0-9]+/gi, '-').toLowerCase()}.png`);
      if (await game.page.screenshot({ path: file, timeout: 10_000 }).then(() => true, () => false)) {
        console.error(`phone-test: screenshot of the failure: ${file}`);
      }
    }
    await Cleanup();
    process.exit(1);
  }
}

function Ms(value) {
  return typeof value === 'number' ? `${value.toFixed(0)} ms` : 'n/a';
}

// Bytes of the page's own files served since `from`.
function GameBytes(from) {
  return served.slice(from).filter((entry) => kGameFiles.test(entry.path)).reduce((sum, entry) => sum + entry.bytes, 0);
}

async function Main() {
  const watchdog = setTimeout(() => {
    console.error(`phone-test: FAILED: took over ${kWholeTestMs / 60000} minutes`);
    Cleanup().then(() => process.exit(1));
  }, kWholeTestMs);
  watchdog.unref();
  await fs.mkdir(options.out, { recursive: true });
  Check(await fs.stat(path.join(options.root, 'sw.js')).catch(() => null), `${options.root}/sw.js is missing: run \`make web\``);
  // A copy, so that a new build can be made of it.
  scratch = await fs.mkdtemp(path.join(os.tmpdir(), 'blockhop-phone-'));
  for (const name of await fs.readdir(options.root)) {
    await fs.copyFile(path.join(options.root, name), path.join(scratch, name));
  }
  await fs.mkdir(path.join(scratch, 'profile'));
  const url = await Serve();
  const launch = {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  };
  browser = await chromium.launch(launch);
  const warmUp = await browser.newContext();
  await (await warmUp.newPage()).evaluate(() => document.createElement('canvas').getContext('webgl2') !== null);
  await warmUp.close();

  // A browser profile of its own, as a player's (an incognito one cannot install apps).
  installed = await chromium.launchPersistentContext(path.join(scratch, 'profile'), { ...launch, ...kPhone });
  const context = installed;
  const game = new GamePage(context.pages()[0] || await context.newPage());
  const starts = {};

  await Step('installable: manifest, icons, a worker in control, no installability errors', game, async () => {
    await game.page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
    starts.cold3 = (await game.StartScreen()).firstStartScreenMs;
    const manifest = await game.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = [];
      for (const icon of body.icons || []) {
        const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
        icons.push({ ...icon, width: bitmap.width, height: bitmap.height });
      }
      return { type: response.headers.get('content-type'), body, icons };
    });
    const m = manifest.body;
    Check(manifest.type.startsWith('application/manifest+json'), `the manifest is served as ${manifest.type}`);
    for (const field of ['name', 'short_name', 'start_url', 'scope', 'theme_color', 'background_color']) {
      Check(typeof m[field] === 'string' && m[field].length > 0, `the manifest has no ${field}`);
    }
    Check(m.display === 'standalone' && m.orientation === 'portrait', `display ${m.display}, orientation ${m.orientation}`);
    for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
      Check(manifest.icons.some((icon) => icon.width === size && icon.height === size && icon.purpose === purpose),
            `no ${purpose} icon of ${size} px loads: ${JSON.stringify(manifest.icons)}`);
    }
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    const from = served.length;
    await game.page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
    starts.warm3 = (await game.StartScreen()).firstStartScreenMs;
    const warmBytes = GameBytes(from);
    figures.push(`bytes of the game's files on the wire in a warm reload: ${warmBytes} (goal 0)`);
    Check(await game.page.evaluate(() => navigator.serviceWorker.controller !== null),
          'no service worker controls the page after a reload');
    Check(warmBytes === 0, `a warm reload downloaded ${warmBytes} bytes of the game's files`);
    const cdp = await context.newCDPSession(game.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    Check(installabilityErrors.length === 0, `installability errors: ${JSON.stringify(installabilityErrors)}`);
  });

  await Step('offline: the start screen, a run by touch and the best score kept', game, async () => {
    await StopServer();
    await game.page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
    starts.offline3 = (await game.StartScreen()).firstStartScreenMs;
    const start = await game.Probe();
    await game.Touch(start.widgets.play, 'play button');
    await game.WaitFor('a run after a touch on play', (p) => p.state === 'playing');
    const over = await game.PlayOut(3);
    await game.page.screenshot({ path: path.join(options.out, 'phone-gameover.png') });
    Check(over.best === over.score, `best ${over.best} after a run of ${over.score}`);
    await game.page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
    const again = await game.StartScreen();
    Check(again.best === over.best, `the best score is ${again.best} after an offline reload, was ${over.best}`);
  });

  await Step('a new build replaces the cached one on the next launch', game, async () => {
    await Serve();
    const marker = `build ${Date.now()}`;
    const html = await fs.readFile(path.join(scratch, 'index.html'), 'utf8');
    await fs.writeFile(path.join(scratch, 'index.html'), html.replace('</head>', `<meta name="blockhop-build" content="${marker}">\n</head>`));
    const { version } = await WriteAppFiles(scratch);
    // The running page (the old build) finds the new one, which waits for it to close.
    await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (worker && worker.state !== 'installed') {
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state !== 'installing' && resolve()));
      }
    });
    Check(await game.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null),
          'the new build\'s worker is not waiting while the old build runs');
    await game.page.close();
    const page = await context.newPage();
    // The one page in front, as a launched app is (a page behind others gets few frames).
    await page.bringToFront();
    const next = new GamePage(page);
    await page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
    await next.StartScreen();
    const seen = await page.evaluate(async () => {
      const meta = document.querySelector('meta[name="blockhop-build"]');
      const worker = navigator.serviceWorker.controller;
      const channel = new MessageChannel();
      const answer = new Promise((resolve) => { channel.port1.onmessage = (event) => resolve(event.data); });
      worker.postMessage('version', [channel.port2]);
      return { marker: meta && meta.content, version: await answer, caches: await caches.keys() };
    });
    Check(seen.marker === marker, `the next launch showed the old page (marker ${seen.marker})`);
    Check(seen.version === version, `the worker in control is ${seen.version}, the new build ${version}`);
    Check(seen.caches.length === 1 && seen.caches[0].endsWith(version), `caches left: ${seen.caches.join(', ')}`);
    // The new launch's page is the one played from here on.
    Object.assign(game, { page, warnings: next.warnings, errors: next.errors });
  });

  await Step('hidden for 5 s mid-run: the run holds, the overlay shows, a touch resumes', game, async () => {
    const start = await game.StartScreen();
    await game.Touch(start.widgets.play, 'play button');
    // Mid-run: the block on its way, the run's clock going.
    const began = await game.WaitFor('the run', (q) => q.state === 'playing' && q.block);
    await game.WaitFor('the run under way', (q) => q.state !== 'playing' || q.ticks > began.ticks + 5);
    const SetHidden = (hidden) => game.page.evaluate((hide) => {
      if (hide) {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      } else {
        delete document.visibilityState;
        delete document.hidden;
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await SetHidden(true);
    const held = await game.WaitFor('the run held', (p) => p.pause === 'paused');
    Check(held.state === 'playing' && held.block, `the run ended before it was hidden (${held.state})`);
    const until = Date.now() + kHiddenMs;
    while (Date.now() < until) {
      const p = await game.Probe();
      Check(p.ticks === held.ticks && p.score === held.score && p.gameTime === held.gameTime,
            `while hidden the run moved: ticks ${held.ticks} -> ${p.ticks}, score ${held.score} -> ${p.score}`);
      Check(JSON.stringify(p.player) === JSON.stringify(held.player) && JSON.stringify(p.block) === JSON.stringify(held.block),
            `while hidden the player or the block moved: ${JSON.stringify([held.player, held.block])} -> ` +
            JSON.stringify([p.player, p.block]));
      await Sleep(250);
    }
    await SetHidden(false);
    const back = await game.WaitFor('the overlay on return', (p) => p.widgets.pauseOverlay && p.focused);
    await game.page.screenshot({ path: path.join(options.out, 'phone-paused.png') });
    await Sleep(500);
    Check((await game.Probe()).ticks === held.ticks, 'the run went on before a touch');
    await game.Touch(back.widgets.pauseOverlay, 'pause overlay');
    await game.WaitFor('the countdown', (p) => p.pause === 'countdown');
    await game.page.screenshot({ path: path.join(options.out, 'phone-countdown.png') });
    await game.WaitFor('the run going on', (p) => p.pause === 'running' && p.ticks > held.ticks);
    await game.PlayOut(0);
  });

  await Step('touch: the carousel drags, the settings switches toggle', game, async () => {
    const over = await game.WaitFor('the game-over screen', (p) => p.screen === 'gameover');
    await game.Touch(over.widgets.settings, 'settings button');
    const panel = await game.WaitFor('the settings', (p) => p.screen === 'settings' && p.widgets.sound && p.widgets.music);
    await game.Touch(panel.widgets.sound, 'sound switch');
    await game.WaitFor('the sound switch flipped by touch', (p) => p.sound === !panel.sound);
    await game.Touch(panel.widgets.music, 'music switch');
    const flipped = await game.WaitFor('the music switch flipped by touch', (p) => p.music === !panel.music);
    await game.page.screenshot({ path: path.join(options.out, 'phone-settings.png') });
    await game.Touch(flipped.widgets.close, 'close button');
    const shown = await game.WaitFor('the game-over screen again', (p) => p.screen === 'gameover' && p.widgets.characters);
    await game.Touch(shown.widgets.characters, 'characters button');
    const row = await game.WaitFor('the carousel', (p) => p.screen === 'characters' && p.character >= 0);
    await Sleep(400);
    const cdp = await game.page.context().newCDPSession(game.page);
    const y = row.canvas.y + row.canvas.h * 0.5;
    const Touch = (type, x) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    const fromX = row.canvas.x + row.canvas.w * 0.8;
    await Touch('touchStart', fromX);
    for (let i = 1; i <= 12; ++i) {
      await Touch('touchMove', fromX - (row.canvas.w * 0.45 * i) / 12);
      await Sleep(16);
    }
    await Touch('touchEnd', 0);
    await game.WaitFor('another character centred by the drag', (p) => p.character >= 0 && p.character !== row.character);
    await game.page.screenshot({ path: path.join(options.out, 'phone-characters.png') });
    const moved = await game.Probe();
    await game.Touch(moved.widgets.charactersBack, 'characters back button');
    await game.WaitFor('the game-over screen after the carousel', (p) => p.screen === 'gameover');
  });

  await Step('the canvas is at device pixels, the 3D view lower when frames are slow', game, async () => {
    const p = await game.Probe();
    Check(Math.abs(p.pixels.w - p.canvas.w * 3) < 3 && Math.abs(p.pixels.h - p.canvas.h * 3) < 3,
          `the canvas draws ${p.pixels.w} x ${p.pixels.h} pixels for ${p.canvas.w} x ${p.canvas.h} CSS pixels at ratio 3`);
    Check(p.renderScale < 1, `the 3D view draws all ${p.pixels.w * p.pixels.h} pixels (scale ${p.renderScale})`);
    // The same screen drawn at full resolution, then at the scale that follows the frame times.
    const Intervals = (ms) => game.page.evaluate((span) => new Promise((resolve) => {
      const times = [];
      const start = performance.now();
      let last = start;
      requestAnimationFrame(function Next(now) {
        times.push(now - last);
        last = now;
        if (now - start < span) {
          requestAnimationFrame(Next);
        } else {
          resolve(times.slice(1));
        }
      });
    }), ms);
    const Summary = (times) => {
      const sorted = [...times].sort((a, b) => a - b);
      return { median: sorted[Math.floor(sorted.length / 2)], late: times.filter((t) => t > 25).length / times.length };
    };
    await game.page.evaluate(() => Module.ccall('blockhop_fix_render_scale', null, ['number'], [1]));
    const full = Summary(await Intervals(3000));
    await game.page.evaluate(() => Module.ccall('blockhop_fix_render_scale', null, ['number'], [0]));
    // Every frame since the scale was let go but the first few, in one piece: the last three seconds
    // give the figure, after two for the scale to settle.
    const followed = await Intervals(5000);
    let settled = 0;
    for (let at = 0; settled < followed.length && at < 2000; ++settled) {
      at += followed[settled];
    }
    const dynamic = Summary(followed.slice(settled));
    const scaled = await game.Probe();
    figures.push(`frame time at ratio 3 on the ${scaled.screen} screen: full resolution median ${full.median.toFixed(1)} ms, ` +
                 `${(full.late * 100).toFixed(1)}% of frames over 25 ms after the one before; dynamic scale ` +
                 `(${scaled.renderScale}) median ${dynamic.median.toFixed(1)} ms, ${(dynamic.late * 100).toFixed(1)}% over 25 ms`);
    // Slow frames take the scale below the pixel cap (about a 1080p screen's pixels). Whether they were
    // slow is judged on the frames the scale followed, as it judges them: it lowers when more than 5 of
    // 20 frames in a row took over 20 ms, and leaves out frames over a quarter second. On a busy machine
    // the full-resolution seconds may have been slow and these not, or these too slow to make 20. Any
    // 40 frames in a row hold one of its windows whole, wherever its windows begin, so more than 25 of
    // them slow leave that window more than 5. Margins cover the game's clock reading a little after
    // the browser's frame time.
    const cap = Math.min(1, Math.sqrt(2.2e6 / (p.pixels.w * p.pixels.h)));
    const SlowStretch = () => {
      for (let from = 0; from + 40 <= followed.length; ++from) {
        const stretch = followed.slice(from, from + 40);
        if (stretch.every((t) => t < 225) && stretch.filter((t) => t > 25).length > 25) {
          return true;
        }
      }
      return false;
    };
    if (SlowStretch()) {
      Check(scaled.renderScale < cap - 0.05,
            `more than 25 of 40 frames in a row took over 25 ms and the scale stayed ${scaled.renderScale} (cap ${cap.toFixed(3)})`);
    }
  });

  await Step(`the console holds no warnings from the game over ${kRuns} runs`, game, async () => {
    game.warnings.length = 0;
    for (let run = 0; run < kRuns; ++run) {
      const p = await game.WaitFor('a screen with play or restart', (q) => q.widgets.play || q.widgets.restart);
      await game.Touch(p.widgets.play || p.widgets.restart, 'play or restart button');
      await game.WaitFor('the run', (q) => q.state === 'playing');
      await game.PlayOut(2);
    }
    Check(game.warnings.length === 0, `${game.warnings.length} warnings, the first: ${game.warnings[0]}`);
  });
  for (const [name, init] of [
    ['without IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { configurable: true, value: undefined }); }],
    ['with IndexedDB throwing on open', () => {
      IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission', 'SecurityError'); };
    }],
  ]) {
    const phone = await NewPhone();
    await phone.context.addInitScript(init);
    await Step(`${name} the page starts, plays and says that progress will not be kept`, phone.game, async () => {
      await phone.game.page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
      const start = await phone.game.StartScreen();
      const notice = await phone.game.page.locator('#notice').textContent();
      Check(notice.includes(kNotKept) && await phone.game.page.locator('#notice').isVisible(),
            `the notice says "${notice}"`);
      await phone.game.page.screenshot({ path: path.join(options.out, `phone-no-storage.png`) });
      await phone.game.Touch(start.widgets.play, 'play button');
      await phone.game.WaitFor('a run', (p) => p.state === 'playing');
      await phone.game.PlayOut(1);
    });
    await phone.context.close();
  }

  // Ratio 1, for the measure: cold and warm.
  const flat = await NewPhone({ ...kPhone, deviceScaleFactor: 1 });
  await Step('start times at ratio 1', flat.game, async () => {
    await flat.game.page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
    starts.cold1 = (await flat.game.StartScreen()).firstStartScreenMs;
    await flat.game.page.evaluate(() => navigator.serviceWorker.ready);
    await flat.game.page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
    starts.warm1 = (await flat.game.StartScreen()).firstStartScreenMs;
  });
  await flat.context.close();
  figures.push(`first start screen after navigation: ratio 3 cold ${Ms(starts.cold3)}, warm ${Ms(starts.warm3)}, ` +
               `offline ${Ms(starts.offline3)}; ratio 1 cold ${Ms(starts.cold1)}, warm ${Ms(starts.warm1)} ` +
               '(goals: cold <= 1500 ms, warm and offline <= 500 ms)');

  await Cleanup();
  Say('passed');
  for (const figure of figures) {
    Say(figure);
  }
}

Main().catch(async (error) => {
  console.error(`phone-test: FAILED: the harness: ${error.stack}`);
  await Cleanup();
  process.exit(1);
});
