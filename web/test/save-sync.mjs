// Checks the page's copy of the data folder to IndexedDB (web/data-folder.js) in Debian's Chromium, on
// the browser build's own file system: saves asked for in one go make one copy, copies never overlap, and
// no change is lost, whether it is asked for while a copy runs or after, even when the change falls in
// the millisecond the last copy read the file (the page's clock is held still to make it so).
//   node web/test/save-sync.mjs [--root build/web]
import { chromium } from 'playwright-core';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { StartServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const root = process.argv[2] === '--root' && process.argv[3] ? path.resolve(process.argv[3])
                                                              : path.join(repo, 'build', 'web');
const kLoadTimeoutMs = 90_000;
const kWholeTestMs = 3 * 60_000;

let failures = 0;
function Expect(condition, what) {
  if (!condition) {
    ++failures;
    console.error(`save-sync: FAILED: ${what}`);
  } else {
    console.log(`save-sync: ok: ${what}`);
  }
}

const server = await StartServer({ root, port: 0 });
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
const whole = setTimeout(() => {
  console.error(`save-sync: FAILED: not done within ${kWholeTestMs / 1000} s`);
  process.exit(1);
}, kWholeTestMs);
const pageErrors = [];
try {
  const page = await browser.newPage({ viewport: { width: 270, height: 480 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load', timeout: kLoadTimeoutMs });
  await page.waitForFunction(() => globalThis.Module?.calledRun && Module.blockhopSaveData, null,
                             { timeout: kLoadTimeoutMs });

  const result = await page.evaluate(async () => {
    const folder = Module.blockhopDataFolder;
    const file = `${folder}/save-sync-check`;
    const Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    // The copies, seen through the file system's own entry point.
    let inFlight = 0;
    let mostInFlight = 0;
    let copies = 0;
    const syncfs = FS.syncfs;
    FS.syncfs = (populate, callback) => {
      ++copies;
      mostInFlight = Math.max(mostInFlight, ++inFlight);
      syncfs.call(FS, populate, (error) => {
        --inFlight;
        callback(error);
      });
    };
    // Until no copy has run for a while (a copy asked for during another starts when that one ends).
    async function Settle() {
      for (let quiet = 0, polls = 0; quiet < 10 && polls < 2000; ++polls) {
        await Sleep(10);
        quiet = inFlight === 0 ? quiet + 1 : 0;
      }
      return inFlight === 0;
    }
    const Ask = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    async function Stored() {
      const db = await Ask(indexedDB.open(folder));
      try {
        const entry = await Ask(db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(file));
        return entry?.contents ? new TextDecoder().decode(entry.contents) : null;
      } finally {
        db.close();
      }
    }
    function Change(text) {
      FS.writeFile(file, text);
      Module.blockhopSaveData();
    }
    const answers = {};
    await Settle();

    const before = copies;
    Change('one');
    Module.blockhopSaveData();
    Module.blockhopSaveData();
    answers.settled = await Settle();
    answers.copiesForOneFrame = copies - before;
    answers.first = await Stored();

    // Every change from here falls in one millisecond, that of the copies too.
    const now = Date.now;
    const still = now();
    Date.now = () => still;
    Change('two');
    await Settle();
    Change('three');
    await Settle();
    answers.afterACopy = await Stored();

    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      IDBFS.reconcile = reconcile;
      reconcile(src, dst, callback);
      // The copy has read the folder and is writing it: this change is not in it.
      Change('five');
    };
    Change('four');
    answers.settledAgain = await Settle();
    answers.duringACopy = await Stored();
    Date.now = now;
    FS.syncfs = syncfs;
    answers.mostInFlight = mostInFlight;
    return answers;
  });

  Expect(result.settled && result.settledAgain, 'the copies come to an end');
  Expect(result.copiesForOneFrame === 1, `saves asked for in one frame make one copy (${result.copiesForOneFrame})`);
  Expect(result.first === 'one', `a change reaches IndexedDB (it holds ${JSON.stringify(result.first)})`);
  Expect(result.afterACopy === 'three',
         'a change in the millisecond of the last copy reaches IndexedDB ' +
         `(it holds ${JSON.stringify(result.afterACopy)})`);
  Expect(result.duringACopy === 'five',
         'a change asked to be saved while a copy runs reaches IndexedDB after it ' +
         `(it holds ${JSON.stringify(result.duringACopy)})`);
  Expect(result.mostInFlight === 1, `copies never overlap (${result.mostInFlight} at once)`);
  Expect(pageErrors.length === 0, `the page threw nothing (${pageErrors.join('; ')})`);
} catch (error) {
  ++failures;
  console.error(`save-sync: FAILED: ${error.stack ?? error}`);
} finally {
  clearTimeout(whole);
  await browser.close().catch(() => {});
  await new Promise((resolve) => server.close(resolve));
}
process.exit(failures === 0 ? 0 : 1);
