// Plays every replay of the corpus (tests/game/replay/corpus.txt) with the browser build's verifier
// (build/web/verifier.js and .wasm), in node and in Debian's Chromium, and checks that each ends in the
// hash the native build recorded, bit for bit; damaged codes are refused with a reason. It prints what
// re-playing the bench's 45-point run costs there against the native `blockhop verify` (wall time;
// the goal is at most twice native, a figure, not a check).
//   node web/test/verifier.mjs [--root build/web] [--native build/default/app/blockhop]
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { StartServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const kCorpus = path.join(repo, 'tests', 'game', 'replay', 'corpus.txt');
const kBenchRun = path.join(repo, 'bench', 'ReplayBench.cpp');
const kLoadTimeoutMs = 60_000;
const kWholeTestMs = 4 * 60_000;
const kNativeTimeoutMs = 60_000;
// Re-plays of the 45-point run for its figure, after warming up; the median is reported.
const kWarmUps = 3;
const kTimedPlays = 15;
const kGoalRatio = 2;

function ParseArguments(argv) {
  const options = {
    root: path.join(repo, 'build', 'web'),
    native: path.join(repo, 'build', 'default', 'app', 'blockhop'),
  };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--root' && i + 1 < argv.length) {
      options.root = path.resolve(argv[++i]);
    } else if (argv[i] === '--native' && i + 1 < argv.length) {
      options.native = path.resolve(argv[++i]);
    } else {
      throw new Error(`unknown argument "${argv[i]}" (use --root DIR, --native FILE)`);
    }
  }
  return options;
}

let failures = 0;
function Expect(condition, what) {
  if (condition) {
    console.log(`verifier: ok: ${what}`);
  } else {
    ++failures;
    console.error(`verifier: FAILED: ${what}`);
  }
}

// "HASH CODE" lines; comments and blank lines are left out.
function ReadCorpus() {
  const entries = [];
  for (const line of readFileSync(kCorpus, 'utf8').split('\n')) {
    if (line.trim() === '' || line.startsWith('#')) {
      continue;
    }
    const [hash, code] = line.trim().split(/\s+/);
    entries.push({ hash, code });
  }
  return entries;
}

// The replay the native bench re-plays, read from the bench itself so that both time the same run.
function BenchRun() {
  const found = readFileSync(kBenchRun, 'utf8').match(/kFortyFivePointRun\s*=\s*"([A-Za-z0-9_-]+)"/);
  if (!found) {
    throw new Error(`${kBenchRun} names no kFortyFivePointRun code`);
  }
  return found[1];
}

// What the verifier is asked, the same in node and in the page: the corpus's verdicts, a few damaged
// codes' verdicts and the median time of the bench's run. `verify` answers one JSON line.
function Exercise(verify, corpus, benchRun, warmUps, timedPlays) {
  const first = corpus[0].code;
  const damaged = {
    'a code cut short': first.slice(0, -3),
    'a code with one character changed': `${first.slice(0, 10)}${first[10] === 'A' ? 'B' : 'A'}${first.slice(11)}`,
    'an empty code': '',
    'a code with a character outside base64url': `${first.slice(0, 8)}*${first.slice(9)}`,
    'a code far too long': 'A'.repeat(100_000),
  };
  const verdicts = corpus.map((entry) => verify(entry.code));
  const link = verify(`https://example.org/blockhop/#r=${first}`);
  const refused = Object.fromEntries(Object.entries(damaged).map(([name, code]) => [name, verify(code)]));
  for (let i = 0; i < warmUps; ++i) {
    verify(benchRun);
  }
  const times = [];
  let bench = '';
  for (let i = 0; i < timedPlays; ++i) {
    const start = performance.now();
    bench = verify(benchRun);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { verdicts, link, refused, bench, medianMs: times[Math.floor(times.length / 2)] };
}

function CheckExercise(where, corpus, result) {
  const wrong = [];
  result.verdicts.forEach((text, i) => {
    const verdict = JSON.parse(text);
    if (!verdict.valid || verdict.hash !== corpus[i].hash) {
      wrong.push(`replay ${i + 1} (${corpus[i].code}) gave ${text}, the corpus says ${corpus[i].hash}`);
    }
  });
  Expect(wrong.length === 0,
         `${where}: all ${corpus.length} replays of the corpus end in their hashes${wrong.length ? `:\n  ${wrong.join('\n  ')}` : ''}`);
  const link = JSON.parse(result.link);
  Expect(link.valid && link.hash === corpus[0].hash, `${where}: a #r= link plays as its code (${result.link})`);
  for (const [name, text] of Object.entries(result.refused)) {
    const verdict = JSON.parse(text);
    Expect(verdict.valid === false && typeof verdict.reason === 'string' && verdict.reason.length > 0,
           `${where}: ${name} is refused with a reason (${text.slice(0, 120)})`);
  }
  Expect(JSON.parse(result.bench).valid, `${where}: the bench's 45-point run is valid (${result.bench})`);
}

// The native verifier's wall time per replay: `blockhop verify -` given the run once and then
// 1 + kTimedPlays times, the difference spread over the extra plays (so the process's start is not in it).
function NativeRun(native, code, count) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    const child = spawn(native, ['verify', '-'], { stdio: ['pipe', 'pipe', 'inherit'], timeout: kNativeTimeoutMs });
    let out = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.on('error', reject);
    child.on('close', (status) => {
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      const lines = out.trim().split('\n');
      if (status !== 0 || lines.length !== count) {
        reject(new Error(`${native} verify answered ${status} with ${lines.length} of ${count} lines`));
      } else {
        resolve(ms);
      }
    });
    child.stdin.end(`${code}\n`.repeat(count));
  });
}

async function NativeMs(native, code) {
  const perPlay = [];
  for (let i = 0; i < 3; ++i) {
    const once = await NativeRun(native, code, 1);
    const many = await NativeRun(native, code, 1 + kTimedPlays);
    perPlay.push((many - once) / kTimedPlays);
  }
  perPlay.sort((a, b) => a - b);
  return perPlay[1];
}

const options = ParseArguments(process.argv.slice(2));
const whole = setTimeout(() => {
  console.error(`verifier: FAILED: not done within ${kWholeTestMs / 1000} s`);
  process.exit(1);
}, kWholeTestMs);

const corpus = ReadCorpus();
const benchRun = BenchRun();
Expect(corpus.length >= 20, `the corpus holds ${corpus.length} replays`);
const script = path.join(options.root, 'verifier.js');
if (!existsSync(script)) {
  console.error(`verifier: FAILED: no ${script} (make web builds it)`);
  process.exit(1);
}

// In node, as a worker of a server would load it. The old Emscripten's loader fetches the .wasm by
// its path when node has fetch, which node cannot; the bytes are handed over instead.
const BlockhopVerifier = createRequire(import.meta.url)(script);
const inNode = await BlockhopVerifier({ wasmBinary: readFileSync(path.join(options.root, 'verifier.wasm')) });
const nodeResult = Exercise((code) => inNode.ccall('blockhop_verify', 'string', ['string'], [code]), corpus,
                            benchRun, kWarmUps, kTimedPlays);
CheckExercise('node', corpus, nodeResult);

// In Chromium, on a page of the served build's own address, as the page would load it.
const server = await StartServer({ root: options.root, port: 0 });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
let pageResult = null;
try {
  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  const origin = `http://127.0.0.1:${server.address().port}`;
  // A blank page at the server's address: the verifier and its .wasm come from the server itself.
  await page.route(`${origin}/verifier-test.html`,
                   (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>verifier</title>' }));
  await page.goto(`${origin}/verifier-test.html`, { timeout: kLoadTimeoutMs });
  await page.addScriptTag({ url: '/verifier.js' });
  pageResult = await page.evaluate(
    async ({ corpus, benchRun, warmUps, timedPlays, exercise }) => {
      const verifier = await globalThis.BlockhopVerifier();
      // eslint-disable-next-line no-new-func
      const run = new Function(`return (${exercise})`)();
      return run((code) => verifier.ccall('blockhop_verify', 'string', ['string'], [code]), corpus, benchRun,
                 warmUps, timedPlays);
    },
    { corpus, benchRun, warmUps: kWarmUps, timedPlays: kTimedPlays, exercise: Exercise.toString() });
  Expect(pageErrors.length === 0, `the page threw nothing${pageErrors.length ? `: ${pageErrors[0]}` : ''}`);
  CheckExercise('Chromium', corpus, pageResult);
} finally {
  await browser.close().catch(() => {});
  await new Promise((resolve) => server.close(resolve));
}

// The figures: wall time of one re-play of the bench's run, and per tick of it.
const ticks = JSON.parse(nodeResult.bench).ticks;
const Figure = (ms) => `${ms.toFixed(1)} ms (${((ms * 1000) / ticks).toFixed(1)} µs a tick)`;
let native = null;
if (existsSync(options.native)) {
  native = await NativeMs(options.native, benchRun).catch((error) => {
    console.error(`verifier: the native figure is missing: ${error.message}`);
    return null;
  });
} else {
  console.log(`verifier: no native build at ${options.native} (make build) to compare with`);
}
const Against = (ms) => (native ? `, ${(ms / native).toFixed(2)}× native (goal ≤ ${kGoalRatio}×)` : '');
console.log(`verifier: the bench's 45-point run, ${ticks} ticks, re-played (median of ${kTimedPlays}):`);
if (native) {
  console.log(`verifier:   native   ${Figure(native)}`);
}
console.log(`verifier:   node     ${Figure(nodeResult.medianMs)}${Against(nodeResult.medianMs)}`);
if (pageResult) {
  console.log(`verifier:   Chromium ${Figure(pageResult.medianMs)}${Against(pageResult.medianMs)}`);
}

clearTimeout(whole);
console.log(`verifier: ${failures === 0 ? 'all checks passed' : `${failures} checks FAILED`}`);
process.exit(failures === 0 ? 0 : 1);
