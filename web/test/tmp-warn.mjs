import { chromium } from 'playwright-core';
import { StartServer } from '../serve.mjs';
const server = await StartServer({ root: 'build/web', port: 0 });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const page = await context.newPage();
const t0 = Date.now();
let screen = '?';
page.on('console', (m) => { if (m.type() !== 'log' && m.type() !== 'info') console.log(((Date.now() - t0) / 1000).toFixed(1), screen, m.type(), m.text().slice(0, 90)); });
await page.goto(`http://127.0.0.1:${server.address().port}/`);
const probe = async () => JSON.parse(await page.evaluate(() => Module.calledRun ? Module.ccall('blockhop_probe', 'string') : '{"screen":"loading"}'));
for (let i = 0; i < 400; ++i) {
  const p = await probe(); screen = p.screen;
  if (p.screen === 'start' && p.widgets?.play) { await page.touchscreen.tap(p.widgets.play.x, p.widgets.play.y); }
  if (p.screen === 'gameover' && p.widgets?.restart && i > 200) { break; }
  if (p.screen === 'gameover' && p.widgets?.restart) { await page.touchscreen.tap(p.widgets.restart.x, p.widgets.restart.y); }
  await new Promise((r) => setTimeout(r, 100));
}
await browser.close(); server.close();
