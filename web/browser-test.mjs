// Browser test of the web build: node web/browser-test.mjs [BUILD_DIR]
// Debian's chromium (or $TD_CHROMIUM), headless, driven by playwright-core, as a phone: a
// 390x844 viewport at device pixel ratio 3 with touch. Checks that the page loads the game and
// draws, that the picture is not blank, that a tap reaches the engine as a touch at the right
// canvas pixel, that the first tap starts the audio, that a saved key survives a reload
// (localStorage) and that a corrupt save is reported and forgotten. Prints the time from
// navigation to the first frame. Exit code 0 when every check passes.
import { execFileSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
const phone = { width: 390, height: 844, ratio: 3 };
const scene = 'Sandbox';

function findChromium() {
  if (process.env.TD_CHROMIUM) return process.env.TD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium or set TD_CHROMIUM)');
}

const failures = [];
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(what);
}

async function waitForFirstFrame(page, timeoutMs) {
  await page.waitForFunction(() => window.Module && (Module.firstFrameMs !== null || Module.gameStage === 'error'),
                             null, { timeout: timeoutMs });
  return page.evaluate(() => ({ stage: Module.gameStage, firstFrameMs: Module.firstFrameMs }));
}

// Counts colours (4 bits a channel) of a PNG by drawing it on a 2D canvas in the page.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const data = g.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const pixels = data.length / 4;
    const top = Math.max(...counts.values());
    return { width: image.width, height: image.height, colours: counts.size, commonestShare: top / pixels };
  }, png.toString('base64'));
}

async function main() {
  if (!existsSync(join(buildDir, 'td.wasm'))) throw new Error(`${buildDir}/td.wasm is missing: run ./td web first`);
  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html?scene=${scene}`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic',
                // playwright starts it with a fresh, empty profile of its own
                // WebGL without a GPU: SwiftShader, which headless Chromium no longer picks by itself.
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  try {
    const context = await browser.newContext({
      viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio,
      isMobile: true, hasTouch: true,
    });
    // Phones start every audio context suspended until the player touches the page; headless
    // Chromium lets them run at once, so the page gets the phone's rule.
    await context.addInitScript(() => {
      const Base = window.AudioContext;
      window.AudioContext = class extends Base {
        constructor(...args) { super(...args); this.suspend(); }
      };
    });
    const page = await context.newPage();
    const pageErrors = [];
    page.on('pageerror', (e) => pageErrors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') pageErrors.push(m.text()); });
    page.on('response', (r) => { if (r.status() >= 400) pageErrors.push(`${r.status()} for ${r.url()}`); });

    await page.goto(url);
    const first = await waitForFirstFrame(page, 60000);
    check(first.stage !== 'error', 'the game starts', first.stage === 'error'
      ? await page.evaluate(() => document.getElementById('status').textContent) : '');
    if (first.stage === 'error') return;
    console.log(`time from navigation to the first frame: ${first.firstFrameMs.toFixed(0)} ms`);

    // Let it run a little, as a player would see it.
    await page.waitForFunction(() => vornState().frames >= 30, null, { timeout: 60000 });
    const state = await page.evaluate(() => vornState());
    check(state.scene === scene, 'the scene runs', `scene '${state.scene}'`);
    check(state.life > 0, 'the level has its life', `life ${state.life}`);
    check(state.screen[0] === phone.width * phone.ratio && state.screen[1] === phone.height * phone.ratio,
          'the canvas fills the screen at the device pixel ratio', `screen ${state.screen.join('x')}`);
    check(state.touchSupported === true, 'the engine reports touch support');
    check(state.font === 'regular+bold', 'the preloaded font is loaded, with its bold face', `font ${state.font}`);

    const shot = await page.screenshot();
    writeFileSync(join(buildDir, 'browser-test.png'), shot);
    const stats = await pictureStats(page, shot);
    check(stats.colours >= 8 && stats.commonestShare < 0.9, 'the picture is not blank',
          `${stats.colours} colours, commonest covers ${(stats.commonestShare * 100).toFixed(1)}%`);

    // Browsers keep audio silent until the player touches the page; the first tap starts it.
    const audioState = () => page.evaluate(() => {
      if (typeof AL === 'undefined' || !AL.contexts) return 'no OpenAL';
      const contexts = Object.values(AL.contexts).filter((c) => c && c.audioCtx);
      return contexts.length ? contexts[0].audioCtx.state : 'no audio context';
    });
    const audioBefore = await audioState();

    // A tap: one touch begins and its position is in canvas pixels from the bottom-left.
    const tap = { x: 120, y: 300 };
    const tapsBefore = state.tapsBegun;
    await page.touchscreen.tap(tap.x, tap.y);
    await page.waitForFunction((n) => vornState().tapsBegun > n, tapsBefore, { timeout: 5000 }).catch(() => {});
    const afterTap = await page.evaluate(() => vornState());
    const want = [tap.x * phone.ratio, (phone.height - tap.y) * phone.ratio];
    const [tx, ty] = afterTap.lastTouch;
    check(afterTap.tapsBegun === tapsBefore + 1, 'a tap reaches the engine as one touch', `${afterTap.tapsBegun - tapsBefore} touches began`);
    check(Math.abs(tx - want[0]) <= 3 && Math.abs(ty - want[1]) <= 3, 'the touch lands on the tapped canvas pixel',
          `at ${tx.toFixed(1)},${ty.toFixed(1)}; tapped ${want.join(',')}`);

    await page.waitForFunction(() => Object.values(AL.contexts).some((c) => c && c.audioCtx.state === 'running'),
                               null, { timeout: 5000 }).catch(() => {});
    const audioAfter = await audioState();
    check(audioBefore === 'suspended' && audioAfter === 'running', 'audio waits for the first tap, then runs', `${audioBefore} before, ${audioAfter} after`);

    // Turned to landscape: the canvas follows the page.
    await page.setViewportSize({ width: phone.height, height: phone.width });
    await page.waitForFunction((w) => vornState().screen[0] === w, phone.height * phone.ratio, { timeout: 5000 }).catch(() => {});
    const landscape = await page.evaluate(() => vornState());
    check(landscape.screen[0] === phone.height * phone.ratio && landscape.screen[1] === phone.width * phone.ratio,
          'turned to landscape, the canvas fills the screen again', `screen ${landscape.screen.join('x')}`);
    await page.setViewportSize({ width: phone.width, height: phone.height });

    // Two fingers at once (a pinch): both reach the engine as touches of their own.
    const cdp = await context.newCDPSession(page);
    const fingers = (spread) => [{ x: 195 - spread, y: 420, id: 11 }, { x: 195 + spread, y: 420, id: 12 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(40) });
    for (const spread of [60, 80, 100]) {
      await page.waitForTimeout(50);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(spread) });
    }
    await page.waitForTimeout(50);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction(() => vornState().mostTouches >= 2, null, { timeout: 5000 }).catch(() => {});
    const afterPinch = await page.evaluate(() => vornState());
    check(afterPinch.mostTouches === 2, 'two fingers are two touches at once', `at most ${afterPinch.mostTouches} at once`);

    // A saved key survives a reload.
    const token = `kept-${Date.now()}`;
    await page.evaluate((t) => Module.ccall('td_prefs_set_string', null, ['string', 'string'], ['web.test', t]), token);
    const stored = await page.evaluate(() => window.localStorage.getItem('vorn.prefs'));
    check(stored !== null && JSON.parse(stored)['web.test'] === token, 'the key is written to localStorage');
    await page.reload();
    const again = await waitForFirstFrame(page, 60000);
    const kept = again.stage === 'error' ? null
      : await page.evaluate(() => Module.ccall('td_prefs_get_string', 'string', ['string'], ['web.test']));
    check(kept === token, 'a reload keeps the saved key', `read back '${kept}'`);

    // Storage holding something that is not our JSON: the game still starts, with no saved keys,
    // and says what was wrong in its log.
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await page.evaluate(() => window.localStorage.setItem('vorn.prefs', '{"web.test": "half a save'));
    await page.reload();
    const broken = await waitForFirstFrame(page, 60000);
    const afterBroken = broken.stage === 'error' ? null
      : await page.evaluate(() => Module.ccall('td_prefs_get_string', 'string', ['string'], ['web.test']));
    check(broken.stage !== 'error' && afterBroken === '', 'a corrupt save starts the game with no saved keys',
          broken.stage === 'error' ? 'the game did not start' : `read back '${afterBroken}'`);
    check(warnings.some((w) => w.includes("localStorage['vorn.prefs']") && w.includes('not a JSON object')),
          'the log names the corrupt store', warnings.slice(0, 2).join(' | '));

    // An unknown scene in the address: the page says so instead of showing a dead canvas.
    await page.goto(url.replace(`scene=${scene}`, 'scene=NoSuchScene'));
    const refused = await waitForFirstFrame(page, 60000);
    const message = await page.evaluate(() => document.getElementById('status').textContent);
    check(refused.stage === 'error' && message.includes("unknown scene 'NoSuchScene'"),
          'an unknown scene is refused with a message on the page', `'${message}'`);

    check(pageErrors.length === 0, 'no errors on the page', pageErrors.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => {
  if (failures.length) { console.error(`browser test: ${failures.length} check(s) failed`); process.exit(1); }
  console.log('browser test: every check passed');
}, (e) => { console.error(`browser test: ${e.message}`); process.exit(1); });
