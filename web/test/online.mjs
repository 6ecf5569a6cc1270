// Plays the page online in Debian's Chromium against a real blockhop-server on a free loopback port that
// serves the built page too: a page registers, plays a run by mouse, the server verifies it and the
// leaderboard panel shows it with its rank; a second page (another profile) sees both players and
// renames its player through the browser's prompt in the settings panel; a page that keeps nothing
// plays offline; a run
// played while the server is down, its page then closed, reaches the board from the next visit; a
// console with no warnings while the server is up. Its pictures (online-settings.png, online-board.png)
// land in build/web-test/.   node web/test/online.mjs [--root build/web] [--server FILE] [--out DIR]
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');

const kLoadTimeoutMs = 90_000;
const kScreenTimeoutMs = 20_000;
const kRunTimeoutMs = 90_000;
const kWholeTestMs = 5 * 60_000;
const kPollMs = 15;
const kViewport = { width: 540, height: 960 };

function ParseArguments(argv) {
  const options = {
    root: path.join(repo, 'build', 'web'),
    server: path.join(repo, 'build', 'default', 'server', 'blockhop-server'),
    out: path.join(repo, 'build', 'web-test'),
  };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--root' && i + 1 < argv.length) {
      options.root = path.resolve(argv[++i]);
    } else if (argv[i] === '--server' && i + 1 < argv.length) {
      options.server = path.resolve(argv[++i]);
    } else if (argv[i] === '--out' && i + 1 < argv.length) {
      options.out = path.resolve(argv[++i]);
    } else {
      throw new Error(`unknown argument "${argv[i]}" (use --root DIR, --server FILE, --out DIR)`);
    }
  }
  return options;
}

const options = ParseArguments(process.argv.slice(2));
const scratch = await fs.mkdtemp(path.join(os.tmpdir(), 'blockhop-online-'));
let server = null;
let browser = null;
const figures = [];

class CheckFailed extends Error {}

function Check(condition, message) {
  if (!condition) {
    throw new CheckFailed(message);
  }
}

function Say(text) {
  console.log(`online-test: ${text}`);
}

function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// One blockhop-server process on 127.0.0.1 with its data folder; `port` 0 lets the system pick one.
class Server {
  static async Start(port) {
    const self = new Server();
    self.log = '';
    self.process = spawn(options.server, ['--data-dir', path.join(scratch, 'server'), '--web', options.root,
                                          '--listen', `127.0.0.1:${port}`, '--log-requests'],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    self.process.stderr.on('data', (chunk) => { self.log += chunk; });
    self.exited = new Promise((resolve) => self.process.on('exit', resolve));
    let out = '';
    self.port = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the server did not say where it listens within 20 s')), 20_000);
      self.process.stdout.on('data', (chunk) => {
        out += chunk;
        const found = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
        if (found) {
          clearTimeout(timer);
          resolve(Number(found[1]));
        }
      });
      self.process.on('error', (error) => reject(new Error(`the server could not start: ${error.message}`)));
      self.exited.then((code) => reject(new Error(`the server ended (${code}) before it listened: ${self.log}`)));
    });
    return self;
  }

  Count(line) {
    return this.log.split('\n').filter((entry) => entry.includes(line)).length;
  }

  async Stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill('SIGTERM');
      const timer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
  }

  // One API answer as JSON, straight from the server.
  async Get(urlPath) {
    const response = await fetch(`http://127.0.0.1:${this.port}${urlPath}`, { signal: AbortSignal.timeout(5000) });
    return { status: response.status, body: await response.json() };
  }
}

// One page of the game in a profile of its own, with its console and errors kept.
class GamePage {
  static async Open(context, url) {
    const self = new GamePage();
    self.page = await context.newPage();
    self.warnings = [];
    self.errors = [];
    self.lastProbe = null;
    self.page.on('console', (message) => {
      if (message.type() === 'warning' || message.type() === 'error') {
        self.warnings.push(`${message.type()}: ${message.text()}`);
      }
    });
    self.page.on('pageerror', (error) => self.errors.push(error.message));
    self.page.on('crash', () => self.errors.push('the page crashed'));
    await self.page.goto(url, { waitUntil: 'load', timeout: kLoadTimeoutMs });
    return self;
  }

  async Probe() {
    const text = await this.page.evaluate(() => {
      const module = globalThis.Module;
      return module && module.calledRun && typeof module.ccall === 'function' ? module.ccall('blockhop_probe', 'string')
                                                                              : null;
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
      await Sleep(kPollMs * 4);
    }
  }

  async Press(probe, name) {
    const widget = probe.widgets?.[name];
    Check(widget, `the ${name} button is not on screen (screen "${probe.screen}")`);
    await this.page.mouse.click(widget.x, widget.y);
  }

  // Starts a run from the start or game-over screen and plays it out by mouse: a jump whenever the block
  // is in reach, `jumps` of them, then none. The game-over probe.
  async PlayRun(jumps) {
    const ready = await this.WaitFor('play or restart', (p) => p.widgets?.play || p.widgets?.restart);
    await this.Press(ready, ready.widgets.play ? 'play' : 'restart');
    await this.WaitFor('the run', (p) => p.state === 'playing');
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
        await this.page.mouse.click(probe.canvas.x + probe.canvas.w / 2, probe.canvas.y + probe.canvas.h * 0.6);
        await this.WaitFor('a jump', (p) => p.jumps > probe.jumps || p.state !== 'playing');
        ++made;
        continue;
      }
      await Sleep(kPollMs);
    }
  }

  // Opens the leaderboard panel on the all-time tab; its probe once the board has rows.
  async AllTimeBoard(rowCount) {
    const screen = await this.WaitFor('the leaderboard button', (p) => p.widgets?.leaderboard);
    await this.Press(screen, 'leaderboard');
    const today = await this.WaitFor('the board of today', (p) => p.board.shown && p.board.rows.length > 0);
    await this.Press(today, 'LeaderboardAction2');
    return this.WaitFor(`the all-time board with ${rowCount} rows`,
                        (p) => p.board.shown && p.board.subtitle.startsWith('All time') && p.board.rows.length === rowCount);
  }

  async CloseBoard() {
    const open = await this.Probe();
    await this.Press(open, 'leaderboardClose');
    await this.WaitFor('the board closed', (p) => !p.board.shown && (p.widgets.play || p.widgets.restart));
  }
}

// Runs one named step; the first failure ends the test with its reason.
async function Step(name, game, body) {
  try {
    const result = await body();
    Check(!game || game.errors.length === 0, `the page threw: ${game?.errors[0]}`);
    Say(`ok: ${name}`);
    return result;
  } catch (error) {
    console.error(`online-test: FAILED: ${name}: ${error.message}`);
    if (!(error instanceof CheckFailed)) {
      console.error(error.stack);
    }
    if (game) {
      console.error(`online-test: last probe: ${JSON.stringify(game.lastProbe)}`);
      for (const line of [...game.errors, ...game.warnings].slice(-20)) {
        console.error(`  ${line}`);
      }
    }
    if (server) {
      console.error(`online-test: the server's last lines:\n${server.log.split('\n').slice(-20).join('\n')}`);
    }
    await Cleanup();
    process.exit(1);
  }
}

async function Cleanup() {
  await browser?.close().catch(() => {});
  await server?.Stop().catch(() => {});
  await fs.rm(scratch, { recursive: true, force: true }).catch(() => {});
}

// The board's rows as {name, rank, mine, score}.
function Rows(probe) {
  return probe.board.rows.map((row) => {
    const [name, detail, score] = row.split('|');
    return { name, rank: Number(/#(\d+)/.exec(detail)?.[1]), mine: detail.includes('You'), score: Number(score) };
  });
}

async function Main() {
  await fs.mkdir(options.out, { recursive: true });
  const watchdog = setTimeout(async () => {
    console.error(`online-test: FAILED: took over ${kWholeTestMs / 60000} minutes`);
    await Cleanup();
    process.exit(1);
  }, kWholeTestMs);
  watchdog.unref();

  await Step('the server starts with the page', null, async () => {
    const index = await fs.stat(path.join(options.root, 'index.html')).catch(() => null);
    Check(index, `${options.root}/index.html is missing: run \`make web\` first`);
    const binary = await fs.stat(options.server).catch(() => null);
    Check(binary, `${options.server} is missing: run \`make build\` first`);
    server = await Server.Start(0);
  });
  const url = `http://127.0.0.1:${server.port}/`;
  Say(`the page and its services at ${url}`);

  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  const firstProfile = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
  const secondProfile = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
  let first = null;
  let second = null;

  const one = await Step('a page registers, plays a run and the server verifies it', null, async () => {
    const opened = Date.now();
    first = await GamePage.Open(firstProfile, url);
    const signed = await first.WaitFor('the sign-in', (p) => p.screen === 'start' && p.online?.signedIn,
                                       kLoadTimeoutMs);
    figures.push(`a new page registered and signed in ${Date.now() - opened} ms after it was opened`);
    Check(/^[0-9a-f]{16}$/.test(signed.online.player), `the player's id is "${signed.online.player}"`);
    const over = await first.PlayRun(3);
    const ended = Date.now();
    await first.WaitFor('the run sent', (p) => p.online.pending === 0);
    figures.push(`the run was verified and on the board ${Date.now() - ended} ms after its game-over screen`);
    Check(server.Count('POST /v1/runs 201') === 1, `the server took ${server.Count('POST /v1/runs 201')} runs`);
    const record = await server.Get(`/v1/leaderboards/leaderboard_score/players/${signed.online.player}?span=all`);
    Check(record.status === 200 && record.body.score === over.score,
          `the server's record is ${JSON.stringify(record.body)} after a run of ${over.score}`);
    return { player: signed.online.player, score: over.score };
  });

  await Step('the leaderboard panel shows the run with its rank', first, async () => {
    const board = await first.AllTimeBoard(1);
    const rows = Rows(board);
    Check(rows[0].rank === 1 && rows[0].mine && rows[0].score === one.score && /^Player \d{4}$/.test(rows[0].name),
          `the board's row is ${JSON.stringify(board.board.rows)}`);
    Check(board.board.subtitle === 'All time - 1 player', `the subtitle is "${board.board.subtitle}"`);
    await first.CloseBoard();
  });

  const two = await Step('a second page, another profile, sees both players ranked', null, async () => {
    second = await GamePage.Open(secondProfile, url);
    const signed = await second.WaitFor('the sign-in', (p) => p.screen === 'start' && p.online?.signedIn,
                                        kLoadTimeoutMs);
    Check(signed.online.player !== one.player, 'the second profile signed in as the first player');
    const over = await second.PlayRun(one.score > 0 ? 0 : 4);
    await second.WaitFor('the run sent', (p) => p.online.pending === 0);
    const board = await second.AllTimeBoard(2);
    const rows = Rows(board);
    // Ties go to the earlier run: the first page's.
    const secondFirst = over.score > one.score;
    const expected = secondFirst ? [[over.score, true], [one.score, false]] : [[one.score, false], [over.score, true]];
    for (let i = 0; i < 2; ++i) {
      Check(rows[i].rank === i + 1 && rows[i].score === expected[i][0] && rows[i].mine === expected[i][1],
            `row ${i + 1} is ${JSON.stringify(board.board.rows[i])}; the runs scored ${one.score} then ${over.score}`);
    }
    Check(board.board.subtitle === 'All time - 2 players', `the subtitle is "${board.board.subtitle}"`);
    await second.CloseBoard();
    return { player: signed.online.player, score: over.score };
  });

  await Step('the settings panel renames the player through the browser\'s prompt and the board shows it', second,
             async () => {
    const screen = await second.WaitFor('the settings button', (p) => p.widgets?.settings);
    await second.Press(screen, 'settings');
    const settings = await second.WaitFor('the name in the settings', (p) => p.widgets.nameField && p.name.shown);
    Check(/^Player \d{4}$/.test(settings.name.shown), `the settings show the name "${settings.name.shown}"`);
    let asked = null;
    second.page.once('dialog', async (dialog) => {
      asked = { type: dialog.type(), value: dialog.defaultValue() };
      await dialog.accept('  Ann B.  ');
    });
    await second.Press(settings, 'nameField');
    await second.WaitFor('the new name saved', (p) => p.name.shown === 'Ann B.' && p.name.status === '');
    await second.page.screenshot({ path: path.join(options.out, 'online-settings.png') });
    Check(asked && asked.type === 'prompt' && asked.value === settings.name.shown,
          `the page asked ${JSON.stringify(asked)}`);
    const record = await server.Get(`/v1/leaderboards/leaderboard_score/players/${two.player}?span=all`);
    Check(record.body.name === 'Ann B.', `the server's record is ${JSON.stringify(record.body)}`);
    const closing = await second.Probe();
    await second.Press(closing, 'close');
    const board = await second.AllTimeBoard(2);
    Check(Rows(board).some((row) => row.mine && row.name === 'Ann B.'), `the board's rows are ${JSON.stringify(board.board.rows)}`);
    await second.page.screenshot({ path: path.join(options.out, 'online-board.png') });
    await second.CloseBoard();
  });

  await Step('the consoles hold no warnings while the server is up', null, async () => {
    for (const [name, game] of [['first', first], ['second', second]]) {
      Check(game.warnings.length === 0, `the ${name} page: ${game.warnings.length} warnings, the first: ${game.warnings[0]}`);
    }
  });

  await Step('a page without storage plays offline and its board says so', null, async () => {
    const noStorage = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
    await noStorage.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, value: undefined });
    });
    const players = server.Count('POST /v1/players 201');
    const game = await GamePage.Open(noStorage, url);
    await game.WaitFor('the start screen', (p) => p.screen === 'start', kLoadTimeoutMs);
    const over = await game.PlayRun(2);
    const screen = await game.WaitFor('the leaderboard button', (p) => p.widgets?.leaderboard);
    await game.Press(screen, 'leaderboard');
    const board = await game.WaitFor('the offline board', (p) => p.board.shown);
    Check(board.board.subtitle === "You are offline: these are this device's scores",
          `the board's subtitle is "${board.board.subtitle}"`);
    Check(!over.online?.signedIn && server.Count('POST /v1/players 201') === players,
          `a page that keeps nothing registered a player (${JSON.stringify(over.online)})`);
    await noStorage.close();
  });

  await Step('a run played while the server is down reaches the board from the next visit', first, async () => {
    const port = server.port;
    await server.Stop();
    const before = await first.WaitFor('the game-over screen', (p) => p.widgets.restart);
    const over = await first.PlayRun(6);
    const queued = await first.WaitFor('the run queued', (p) => p.online.pending === 1);
    Check(queued.online.player === one.player, 'the page changed player');
    // The store's copy to IndexedDB is under way at the game over; the page is closed once it is done.
    await first.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    await first.page.close();
    server = await Server.Start(port);
    first = await GamePage.Open(firstProfile, url);
    await first.WaitFor('the queued run sent from the next visit', (p) => p.online?.signedIn && p.online.pending === 0,
                        kLoadTimeoutMs);
    const runs = await server.Get(`/v1/leaderboards/leaderboard_score?span=all`);
    const mine = runs.body.entries.find((entry) => entry.player === one.player);
    Check(mine && mine.score === Math.max(one.score, over.score),
          `the board holds ${JSON.stringify(runs.body.entries)} after runs of ${one.score} and ${over.score}` +
          ` (best before: ${before.best})`);
    Check(server.Count('POST /v1/players 201') === 0, 'the next visit registered a new player');
  });

  await Cleanup();
  Say(`two players on one board: ${one.score} and ${two.score}`);
  for (const figure of figures) {
    Say(figure);
  }
}

Main().catch(async (error) => {
  console.error(`online-test: FAILED: the harness: ${error.stack ?? error}`);
  await Cleanup();
  process.exit(1);
});
