// Plays the browser build in Debian's Chromium (headless, WebGL2 on SwiftShader) and checks what a
// player meets: the start screen, a run with jumps and landings, the game-over screen, the sound switch,
// the best score and the switch after a reload, a wide window, touch, the keys that jump, a challenge link;
// it prints the first frame's time, the download size and the frame times.   node web/test/run.mjs [--root build/web] [--out build/web-test]
import { chromium } from 'playwright-core';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { StartServer } from '../serve.mjs';
import { DecodePng, CountPixels } from './pixels.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');

// Goals of the page.
const kFirstFrameGoalMs = 1500;
const kCompressedGoalBytes = 6e6;
// Waits for states, generous for a loaded two-core machine; none of them is a fixed sleep.
const kLoadTimeoutMs = 90_000;
const kScreenTimeoutMs = 20_000;
const kRunTimeoutMs = 90_000;
const kWholeTestMs = 5 * 60_000;
const kPollMs = 15;
// A tap goes when the probe says the moment to tap is this close (seconds): a little early, as the click
// takes a moment to arrive, or up to a slow frame late, which still lands off the block's middle.
const kTapBefore = 0.03;
const kTapAfter = 0.15;
// A run with no block on its way for this long can never end (milliseconds).
const kStuckMs = 15_000;
// Runs tried before a landing is required to have happened.
const kRunsForALanding = 5;
// The play button's face (the scene's play colour) and the title's white text.
const kPlayColour = [0xff, 0x9f, 0x1c];
const kWhite = [0xff, 0xff, 0xff];
// The window of a phone held upright.
const kViewport = { width: 540, height: 960 };
// A laptop's browser window.
const kWideViewport = { width: 1280, height: 720 };

function ParseArguments(argv) {
  const options = { root: path.join(repo, 'build', 'web'), out: path.join(repo, 'build', 'web-test') };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--root' && i + 1 < argv.length) {
      options.root = path.resolve(argv[++i]);
    } else if (argv[i] === '--out' && i + 1 < argv.length) {
      options.out = path.resolve(argv[++i]);
    } else {
      throw new Error(`unknown argument "${argv[i]}" (use --root DIR, --out DIR)`);
    }
  }
  return options;
}

const options = ParseArguments(process.argv.slice(2));
const consoleLines = [];
const pageErrors = [];
let server = null;
let browser = null;
let page = null;
let lastProbe = null;
const figures = [];

function Say(text) {
  console.log(`web-test: ${text}`);
}

class CheckFailed extends Error {}

function Check(condition, message) {
  if (!condition) {
    throw new CheckFailed(message);
  }
}

async function Cleanup() {
  await browser?.close().catch(() => {});
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
}

async function Fail(step, error) {
  console.error(`web-test: FAILED: ${step}: ${error.message}`);
  if (!(error instanceof CheckFailed) && error.stack) {
    console.error(error.stack);
  }
  if (lastProbe) {
    console.error(`web-test: last probe: ${JSON.stringify(lastProbe)}`);
  }
  for (const text of pageErrors) {
    console.error(`web-test: page error: ${text}`);
  }
  if (consoleLines.length) {
    console.error('web-test: the page\'s last console lines:');
    for (const line of consoleLines.slice(-30)) {
      console.error(`  ${line}`);
    }
  }
  if (page) {
    const file = path.join(options.out, `failed-${step.replace(/[^a-z0-9]+/gi, '-').toLowerCase()}.png`);
    const saved = await page.screenshot({ path: file, timeout: 10_000 }).then(() => true, () => false);
    if (saved) {
      console.error(`web-test: screenshot of the failure: ${file}`);
    }
  }
  await Cleanup();
  process.exit(1);
}

// Runs one named step; the first failure ends the test with its reason.
async function Step(name, body) {
  try {
    Check(pageErrors.length === 0, `the page threw: ${pageErrors[0]}`);
    const result = await body();
    Check(pageErrors.length === 0, `the page threw: ${pageErrors[0]}`);
    Say(`ok: ${name}`);
    return result;
  } catch (error) {
    await Fail(name, error);
  }
}

// The game's answer, or null while the page has not started it (a reason is kept for the failure).
let probeMissing = 'the page has not loaded';
async function Probe(target = page) {
  const text = await target.evaluate(() => {
    const module = globalThis.Module;
    if (!module || !module.calledRun) {
      return { missing: 'the game has not started (Module.calledRun is not set)' };
    }
    if (typeof module.ccall !== 'function') {
      return { missing: 'the page exports no Module.ccall' };
    }
    return module.ccall('blockhop_probe', 'string');
  });
  if (typeof text !== 'string') {
    probeMissing = text.missing;
    return null;
  }
  lastProbe = JSON.parse(text);
  return lastProbe;
}

// The newest moment (ms since the epoch) of a file the page's IndexedDB file systems hold: what the
// game's store has reached the browser's disk, whatever folder it is mounted on.
async function NewestSavedFile() {
  return page.evaluate(async () => {
    const Ask = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    let newest = 0;
    for (const { name } of await indexedDB.databases()) {
      const db = await Ask(indexedDB.open(name));
      try {
        if (db.objectStoreNames.contains('FILE_DATA')) {
          const entries = await Ask(db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAll());
          for (const entry of entries) {
            if (entry && entry.contents && entry.timestamp) {
              newest = Math.max(newest, +entry.timestamp);
            }
          }
        }
      } finally {
        db.close();
      }
    }
    return newest;
  });
}

function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls the game until `condition` holds for its state; the answer that did.
async function WaitFor(what, condition, timeoutMs, target = page) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const probe = await Probe(target);
    if (probe && condition(probe)) {
      return probe;
    }
    Check(pageErrors.length === 0, `the page threw while waiting for ${what}: ${pageErrors[0]}`);
    Check(Date.now() < deadline,
          `${what}: not seen within ${timeoutMs / 1000} s` + (probe ? '' : ` (${probeMissing})`));
    await Sleep(kPollMs * 4);
  }
}

async function Press(probe, name) {
  const widget = probe.widgets?.[name];
  Check(widget, `the ${name} button is not on screen (screen "${probe.screen}")`);
  await page.mouse.click(widget.x, widget.y);
}

// Where a tap lands on open sky: the middle of the canvas, a bit below centre (as the bot taps).
async function Tap(probe) {
  await page.mouse.click(probe.canvas.x + probe.canvas.w / 2, probe.canvas.y + probe.canvas.h * 0.6);
}

async function Screenshot(name) {
  const file = path.join(options.out, `${name}.png`);
  const bytes = await page.screenshot({ path: file });
  return DecodePng(bytes);
}

// Fraction of the pixels inside the middle of `box` (CSS pixels = screenshot pixels here) near `colour`.
function Share(image, box, colour, tolerance) {
  const inner = { x: box.x - box.w * 0.35, y: box.y - box.h * 0.35, w: box.w * 0.7, h: box.h * 0.7 };
  return CountPixels(image, inner, colour, tolerance);
}

// The page's own download; the verifier beside it (verifier.wasm) is loaded only by what verifies runs.
async function GzipSizes(root) {
  const names = (await fs.readdir(root)).filter((name) => /^index\.(wasm|data)$/.test(name));
  const sizes = [];
  for (const name of names.sort()) {
    const bytes = await fs.readFile(path.join(root, name));
    sizes.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  return sizes;
}

function Ms(value) {
  return typeof value === 'number' ? `${value.toFixed(1)} ms` : 'n/a';
}

function Megabytes(bytes) {
  return `${(bytes / 1e6).toFixed(2)} MB`;
}

async function Main() {
  await fs.mkdir(options.out, { recursive: true });
  for (const name of await fs.readdir(options.out)) {
    if (name.endsWith('.png')) {
      await fs.rm(path.join(options.out, name));
    }
  }
  const watchdog = setTimeout(() => Fail('the whole test', new Error(`took over ${kWholeTestMs / 60000} minutes`)),
                              kWholeTestMs);
  watchdog.unref();

  await Step('the download is small enough', async () => {
    const index = await fs.stat(path.join(options.root, 'index.html')).catch(() => null);
    Check(index, `${options.root}/index.html is missing: run \`make web\` first`);
    const sizes = await GzipSizes(options.root);
    Check(sizes.some((s) => s.name.endsWith('.wasm')), `no .wasm file in ${options.root}`);
    const total = sizes.reduce((sum, s) => sum + s.gzip, 0);
    const parts = sizes.map((s) => `${s.name} ${Megabytes(s.raw)} -> ${Megabytes(s.gzip)}`).join(', ');
    figures.push(`size: ${parts}; ${Megabytes(total)} gzip in all (goal <= ${Megabytes(kCompressedGoalBytes)})`);
    Say(figures.at(-1));
    Check(total <= kCompressedGoalBytes,
          `.wasm + .data are ${Megabytes(total)} compressed, above ${Megabytes(kCompressedGoalBytes)}`);
  });

  server = await StartServer({ root: options.root, port: 0 });
  const url = `http://127.0.0.1:${server.address().port}/`;
  Say(`serving ${options.root} at ${url}`);

  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  // A player's browser is already running, its GPU process too: start them on a blank page with a
  // WebGL2 canvas (in a context of its own, so that the game's page finds nothing cached).
  const warmUp = await browser.newContext();
  await (await warmUp.newPage()).evaluate(() => document.createElement('canvas').getContext('webgl2') !== null);
  await warmUp.close();
  const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1, hasTouch: true });
  page = await context.newPage();
  page.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('crash', () => pageErrors.push('the page crashed'));

  const start = await Step('the start screen renders', async () => {
    await page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
    const probe = await WaitFor('the start screen', (p) => p.screen === 'start' && p.firstStartScreenMs !== null,
                                kLoadTimeoutMs);
    const image = await Screenshot('start');
    const play = probe.widgets.play;
    const title = probe.widgets.title;
    Check(play && title, 'the probe names no play button or no title on the start screen');
    const onScreen = (b) => b.x > 0 && b.y > 0 && b.x < kViewport.width && b.y < kViewport.height;
    Check(onScreen(play) && onScreen(title), `the play button or the title is off the page: ${JSON.stringify(probe.widgets)}`);
    const playShare = Share(image, play, kPlayColour, 40);
    Check(playShare > 0.25, `the play button is not drawn: ${(playShare * 100).toFixed(0)}% of its middle has its colour`);
    const titleShare = Share(image, title, kWhite, 30);
    Check(titleShare > 0.05, `the title is not drawn: ${(titleShare * 100).toFixed(1)}% of its middle is white text`);
    Check(probe.best === 0 && probe.score === 0, `a fresh page starts with best ${probe.best} and score ${probe.score}`);
    return probe;
  });

  await Step('a click on play starts a run', async () => {
    await Press(start, 'play');
    await WaitFor('the run after the play button', (p) => p.state === 'playing' && p.screen === 'playing',
                  kScreenTimeoutMs);
  });

  const scored = await Step('taps make jumps and landings score', async () => {
    const deadline = Date.now() + kRunTimeoutMs;
    let runs = 1;
    let jumpsSeen = false;
    let comingSeen = Date.now();
    for (;;) {
      const probe = await Probe();
      if (probe.state !== 'playing' || probe.blocksComing > 0) {
        comingSeen = Date.now();
      }
      Check(Date.now() - comingSeen < kStuckMs, `the run is stuck: no block has come for ${kStuckMs / 1000} s ` +
                                                `(score ${probe.score}, ${probe.jumps} jumps, ${probe.landings} landings)`);
      Check(Date.now() < deadline, `no landing scored within ${kRunTimeoutMs / 1000} s (${runs} runs, ` +
                                   `${probe.jumps} jumps and ${probe.landings} landings on this page, score ${probe.score})`);
      Check(pageErrors.length === 0, `the page threw: ${pageErrors[0]}`);
      if (probe.score > 0 && probe.landings > 0) {
        Check(jumpsSeen, 'a landing scored before any tap made a jump');
        return probe;
      }
      if (probe.screen === 'gameover') {
        Check(runs < kRunsForALanding, `${runs} runs ended without a scored landing (${probe.jumps} jumps and ` +
                                       `${probe.landings} landings on this page)`);
        await Press(probe, 'restart');
        await WaitFor('the next run after restart', (p) => p.state === 'playing', kScreenTimeoutMs);
        ++runs;
        continue;
      }
      if (probe.state === 'playing' && probe.grounded && probe.tapIn !== null && probe.tapIn < kTapBefore &&
          probe.tapIn > -kTapAfter) {
        const before = probe.jumps;
        await Tap(probe);
        // Until the player has left the ground: the game reads the ground only on physics steps, so a
        // second tap a frame after the first would jump again from the air.
        const after = await WaitFor('a jump after a tap',
                                    (p) => (p.jumps > before && !p.grounded) || p.state !== 'playing',
                                    kScreenTimeoutMs);
        jumpsSeen ||= after.jumps > before;
        continue;
      }
      await Sleep(kPollMs);
    }
  });
  Say(`scored ${scored.score} (${scored.landings} landings, ${scored.jumps} jumps)`);

  const over = await Step('a game over shows the game-over screen', async () => {
    let comingSeen = Date.now();
    const probe = await WaitFor('the game-over screen once the taps stop', (p) => {
      if (p.state !== 'playing' || p.blocksComing > 0) {
        comingSeen = Date.now();
      }
      Check(Date.now() - comingSeen < kStuckMs, `the run is stuck: no block has come for ${kStuckMs / 1000} s ` +
                                                `(score ${p.score}, ${p.jumps} jumps, ${p.landings} landings)`);
      return p.screen === 'gameover';
    }, kRunTimeoutMs);
    await Screenshot('gameover');
    Check(probe.widgets.restart, 'the game-over screen has no restart button');
    Check(probe.best >= probe.score && probe.best > 0, `the best score is ${probe.best} after a run of ${probe.score}`);
    return probe;
  });
  figures.push(`frame CPU time over the run: median ${Ms(over.runFrameMedianMs)}, max ${Ms(over.runFrameMaxMs)} ` +
               `(${over.runFrames} frames of play); over the page: median ${Ms(over.frameMedianMs)}, ` +
               `max ${Ms(over.frameMaxMs)} at frame ${over.slowestFrame} (${over.frames} frames)`);
  Say(figures.at(-1));

  await Step('without a Giphy key the clip\'s GIF itself is shared, said not uploaded, and back closes its card',
             async () => {
    const shown = await WaitFor('the share button', (p) => p.widgets?.share, kScreenTimeoutMs);
    const download = page.waitForEvent('download', { timeout: kRunTimeoutMs }).catch(() => null);
    await Press(shown, 'share');
    const card = await WaitFor('the share card', (p) => p.shared.cardShown && p.shared.kind === 'file',
                               kRunTimeoutMs);
    Check(card.shared.noted, 'the card does not say the GIF was not uploaded');
    Check(card.shared.outcome === 'saved' || card.shared.outcome === 'shared',
          `the GIF was not shared: ${card.shared.outcome}`);
    if (card.shared.outcome === 'saved') {
      const file = await download;
      Check(file?.suggestedFilename() === 'animated_screenshot.gif', `the download is ${file?.suggestedFilename()}`);
    }
    await Screenshot('share-gif');
    await page.keyboard.press('Escape');
    await WaitFor('the card closed by the back key, no exit prompt',
                  (p) => !p.shared.cardShown && p.screen === 'gameover', kScreenTimeoutMs);
  });

  const toggled = await Step('the sound toggle flips', async () => {
    await Press(over, 'settings');
    const panel = await WaitFor('the settings panel', (p) => p.screen === 'settings' && p.widgets.sound,
                                kScreenTimeoutMs);
    const pressedAt = await page.evaluate(() => Date.now());
    await Press(panel, 'sound');
    const flipped = await WaitFor('the sound switch to flip', (p) => p.sound === !panel.sound, kScreenTimeoutMs);
    await Screenshot('settings');
    // A reload must not be what saves it: the store is written through to IndexedDB after each change.
    const deadline = Date.now() + kScreenTimeoutMs;
    let saved = await NewestSavedFile();
    while (saved < pressedAt) {
      Check(Date.now() < deadline, `the switch did not reach IndexedDB within ${kScreenTimeoutMs / 1000} s ` +
                                   `(newest saved file ${saved ? new Date(saved).toISOString() : 'none'})`);
      await Sleep(kPollMs * 4);
      saved = await NewestSavedFile();
    }
    Say(`the switch was in IndexedDB ${Math.max(0, saved - pressedAt)} ms after the press`);
    await Press(flipped, 'close');
    await WaitFor('the game-over screen after closing the settings', (p) => p.screen === 'gameover',
                  kScreenTimeoutMs);
    return flipped;
  });

  await Step('the best score and the sound switch survive a reload', async () => {
    await page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
    const probe = await WaitFor('the start screen after the reload',
                                (p) => p.screen === 'start' && p.firstStartScreenMs !== null, kLoadTimeoutMs);
    figures.push(`after the reload: first frame ${Ms(probe.firstFrameMs)}, start screen ${Ms(probe.firstStartScreenMs)}`);
    Say(figures.at(-1));
    Check(probe.best === over.best, `the best score is ${probe.best} after the reload, was ${over.best}`);
    Check(probe.coins === over.coins, `the coins are ${probe.coins} after the reload, were ${over.coins}`);
    Check(probe.sound === toggled.sound, `the sound switch is ${probe.sound ? 'on' : 'off'} after the reload, ` +
                                         `was turned ${toggled.sound ? 'on' : 'off'}`);
  });

  await Step('the page follows a resize to a wide window', async () => {
    await page.setViewportSize(kWideViewport);
    // The canvas fills the window, and the game's screen takes the canvas's shape.
    const Fills = (p) => Math.abs(p.canvas.w - kWideViewport.width) < 2 && Math.abs(p.canvas.h - kWideViewport.height) < 2;
    const Follows = (p) => Math.abs(p.pixels.w / p.pixels.h - p.canvas.w / p.canvas.h) < 0.01;
    const wide = await WaitFor('the game laid out for the wide window',
                               (p) => p.screen === 'start' && Fills(p) && Follows(p) && p.widgets.play, kScreenTimeoutMs);
    const image = await Screenshot('start-wide');
    const play = wide.widgets.play;
    Check(play.x > 0 && play.x < kWideViewport.width && play.y - play.h / 2 > 0 &&
          play.y + play.h / 2 < kWideViewport.height, `the play button is cut off: ${JSON.stringify(play)}`);
    // The round button stays round: the layout follows the window instead of stretching the picture.
    Check(Math.abs(play.w - play.h) < 0.1 * play.w, `the play button is stretched to ${play.w} x ${play.h}`);
    const share = Share(image, play, kPlayColour, 40);
    Check(share > 0.25, `the play button is not drawn in the wide window: ${(share * 100).toFixed(0)}% of its colour`);
  });

  await Step('a touch on play starts a run, and a touch jumps', async () => {
    const shown = await WaitFor('the play button after the reload', (p) => p.widgets?.play, kScreenTimeoutMs);
    await page.touchscreen.tap(shown.widgets.play.x, shown.widgets.play.y);
    const playing = await WaitFor('the run after a touch on play', (p) => p.state === 'playing' && p.grounded,
                                  kScreenTimeoutMs);
    await page.touchscreen.tap(playing.canvas.x + playing.canvas.w / 2, playing.canvas.y + playing.canvas.h * 0.6);
    await WaitFor('a jump after a touch', (p) => p.jumps > playing.jumps || p.state !== 'playing', kScreenTimeoutMs);
    Check((await Probe()).jumps > playing.jumps, 'a touch on the sky made no jump');
  });

  await Step('Space, Enter and the up arrow jump as a tap does', async () => {
    for (const key of ['Space', 'Enter', 'ArrowUp']) {
      // A run that ends (a block's side) before the key's jump shows is tried again in the next one.
      for (let attempt = 1; ; ++attempt) {
        // A grounded moment of a run: the run of the last step, or the next one after a restart.
        let ready = await WaitFor('a run to jump in', (p) => (p.state === 'playing' && p.grounded) ||
                                                             p.screen === 'gameover', kRunTimeoutMs);
        if (ready.screen === 'gameover') {
          await Press(ready, 'restart');
          ready = await WaitFor('the next run after restart', (p) => p.state === 'playing' && p.grounded,
                                kScreenTimeoutMs);
        }
        await page.keyboard.press(key);
        const after = await WaitFor(`a jump after ${key}`,
                                    (p) => p.jumps > ready.jumps || p.state !== 'playing', kScreenTimeoutMs);
        if (after.jumps > ready.jumps) {
          break;
        }
        Check(attempt < 3, `${key} made no jump in ${attempt} runs`);
      }
    }
  });

  await Step('a challenge link plays the friend\'s course against their score', async () => {
    // A run the native build recorded: the first of the checked-in corpus.
    const corpus = await fs.readFile(path.join(repo, 'tests', 'game', 'replay', 'corpus.txt'), 'utf8');
    const code = corpus.split('\n').find((line) => line && !line.startsWith('#')).split(' ')[1];
    const played = page;
    const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
    page = await context.newPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    try {
      await page.goto(`${url}#c=${code}`, { waitUntil: 'load', timeout: kLoadTimeoutMs });
      const start = await WaitFor('the start screen with the challenge',
                                  (p) => p.screen === 'start' && p.challengePending !== null && p.widgets.play,
                                  kLoadTimeoutMs);
      await Screenshot('challenge-start');
      await Press(start, 'play');
      const run = await WaitFor('the challenge run', (p) => p.state === 'playing' && p.challengeText, kScreenTimeoutMs);
      Check(run.runKind === 'challenge' && run.challenge === start.challengePending,
            `the run is a ${run.runKind} against ${run.challenge}, the link's score is ${start.challengePending}`);
      Check(run.challengeText === `TO BEAT: ${start.challengePending}`, `the run shows "${run.challengeText}"`);
      await Screenshot('challenge-run');
      // A damaged link is refused with its reason over the start screen, and the game plays on.
      await page.goto(`${url}#c=${code.slice(0, -3)}xyz`, { waitUntil: 'load', timeout: kLoadTimeoutMs });
      await page.reload({ waitUntil: 'load', timeout: kLoadTimeoutMs });
      const refused = await WaitFor('the start screen saying why the link was refused',
                                    (p) => p.screen === 'start' && p.alert, kLoadTimeoutMs);
      Check(refused.challengePending === null, 'a damaged link was taken as a challenge');
      Check(refused.alert.startsWith('This challenge cannot be played'), `the alert says "${refused.alert}"`);
      await Screenshot('challenge-refused');
    } finally {
      await context.close();
      page = played;
    }
  });

  // How soon the first frame comes is a figure to read, not a check: a loaded machine holds a load up.
  figures.push(`first frame ${Ms(start.firstFrameMs)} after navigation, start screen drawn at ` +
               `${Ms(start.firstStartScreenMs)} (goal <= ${Ms(kFirstFrameGoalMs)})`);

  await Cleanup();
  Say('passed');
  for (const figure of figures) {
    Say(figure);
  }
}

Main().catch((error) => Fail('the harness', error));
