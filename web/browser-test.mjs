// Browser test of the web build: node web/browser-test.mjs [BUILD_DIR]
// Debian's chromium (or $TD_CHROMIUM), headless, driven by playwright-core, as a phone: a
// 390x844 viewport at device pixel ratio 3 with touch. It plays the way a player on a phone
// would, with taps at the places the game reports through window.vornState():
//   1. the page loads and draws its first frame (the time from navigation to it is printed);
//   2. the main menu offers Play and Continue; Play opens the level select, which shows the
//      second level locked;
//   3. a tap on Continue starts "Demo_Linear" (the first tap also starts the audio);
//   4. a tap on a free build node and one on a build button builds a tower and costs resources;
//   5. a screenshot of the level is not blank;
//   6. the HUD fits a portrait and a landscape phone screen, and a two-finger pinch zooms;
//   7. a won level unlocks the next one: after a reload the level select shows it unlocked and
//      its play pop-up starts it; saved keys survive a reload, a corrupt save is reported;
//   8. an unknown scene in the address is refused with a message on the page;
//   9. hostile addresses and page scripts (web/checks-harden.mjs), and a start with a quiet console.
// Steps that later ones build on stop the run when they fail; the others are only counted.
// Exit code 0 when every check passes.
import { execFileSync } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import * as harden from './checks-harden.mjs';
import { checkResume } from './checks-replay.mjs';
import { checkLook } from './checks-look.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
const phone = { width: 390, height: 844, ratio: 3 };
const firstLevel = 'Demo_Linear';
const nextLevel = 'Demo_LinearLoop';
const laterLevel = 'Demo_BranchingPath';

function findChromium() {
  if (process.env.TD_CHROMIUM) return process.env.TD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium or set TD_CHROMIUM)');
}

const failures = [];
let passed = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (ok) passed++; else failures.push(what);
  return ok;
}

// A failed step that the rest of the run needs: the run stops there.
class StepFailed extends Error {}
function must(ok, what, detail = '') {
  if (!check(ok, what, detail)) throw new StepFailed(what);
}

const state = (page) => page.evaluate(() => window.vornState && vornState());

// Polls the game's state until `want` holds for it; returns the last state seen, so a failure
// can say what the game showed instead.
async function waitForState(page, want, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await state(page).catch(() => null);
    if (last && want(last)) return { ok: true, state: last };
    if (Date.now() > end) return { ok: false, state: last };
    await page.waitForTimeout(50);
  }
}

async function waitForFirstFrame(page, timeoutMs = 60000) {
  await page.waitForFunction(() => window.Module && (Module.firstFrameMs !== null || Module.gameStage === 'error'),
                             null, { timeout: timeoutMs });
  return page.evaluate(() => ({ stage: Module.gameStage, firstFrameMs: Module.firstFrameMs,
                                status: document.getElementById('status').textContent }));
}

// The game's positions are canvas pixels from the bottom-left; taps are CSS pixels from the top-left.
async function toCss(page, point) {
  const { ratio, height } = await page.evaluate(() => ({ ratio: devicePixelRatio, height: vornState().screen[1] }));
  return { x: point[0] / ratio, y: (height - point[1]) / ratio };
}
const centre = (rect) => [(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2];
async function tapAt(page, canvasPoint) {
  const css = await toCss(page, canvasPoint);
  await page.touchscreen.tap(css.x, css.y);
  return css;
}

const levelEntry = (s, scene) => (s.levels || []).find((l) => l.scene === scene);
const button = (s, name) => (s.buttons || []).find((b) => b.name === name);
const describeLevels = (s) => (s?.levels || []).map((l) => `${l.scene}${l.locked ? ' (locked)' : ''}`).join(', ') || 'none';

// Taps a button by name once a tap would reach it; false when it never does.
async function tapButton(page, name) {
  const seen = await waitForState(page, (s) => button(s, name)?.tappable, 5000);
  if (!seen.ok) return false;
  await tapAt(page, centre(button(seen.state, name).rect));
  return true;
}

async function loadScene(page, scene, what) {
  const seen = await waitForState(page, (s) => s.scene === scene && s.sceneFrames > 2, 15000);
  must(seen.ok, what, `scene '${seen.state?.scene ?? 'none'}'`);
  return seen.state;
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

// The HUD at the present screen size: the interface scale follows the reference width, and every
// shown HUD button lies inside the screen.
async function checkHudFits(page, viewport, what) {
  const want = [viewport.width * phone.ratio, viewport.height * phone.ratio];
  const seen = await waitForState(page, (s) => s.screen[0] === want[0] && s.screen[1] === want[1], 5000);
  const s = seen.state;
  if (!check(seen.ok, `${what}: the canvas fills the screen`, `screen ${s?.screen?.join('x')}, want ${want.join('x')}`)) return;
  await page.waitForTimeout(100); // one layout pass at the new size
  const now = await state(page);
  const [w, h] = now.screen;
  const expected = now.ui.referenceWidth / w;
  check(Math.abs(now.ui.scaleFactor - expected) < 1e-3, `${what}: the interface scale follows the reference width`,
        `scale factor ${now.ui.scaleFactor.toFixed(4)}, reference ${now.ui.referenceWidth} / width ${w} = ${expected.toFixed(4)}`);
  const shown = now.buttons.filter((b) => b.rect);
  const outside = shown.filter((b) => b.rect[0] < -0.5 || b.rect[1] < -0.5 || b.rect[2] > w + 0.5 || b.rect[3] > h + 0.5);
  check(shown.length >= 3 && outside.length === 0, `${what}: every HUD button is inside the screen`,
        outside.length ? outside.map((b) => `${b.name} at ${b.rect.map(Math.round).join(',')}`).join('; ')
                       : `${shown.length} buttons`);
  const smallest = Math.min(...shown.map((b) => Math.min(b.rect[2] - b.rect[0], b.rect[3] - b.rect[1]) / phone.ratio));
  console.log(`     ${what}: smallest HUD button side ${smallest.toFixed(0)} CSS px`);
}

// Two fingers down at once on the map, moved apart (spread grows) or together, then lifted. The
// fingers sit one above the other near the left edge, so seen from the screen's corner they stay
// within a few degrees of each other, as a pinch must.
async function pinch(cdp, page, spreads) {
  const fingers = (spread) => [{ x: 40, y: 430 - spread, id: 21 }, { x: 40, y: 430 + spread, id: 22 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(spreads[0]) });
  for (const spread of spreads.slice(1)) {
    await page.waitForTimeout(50);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(spread) });
  }
  await page.waitForTimeout(50);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function run(browser, origin) {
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
  const warnings = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') pageErrors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('response', (r) => { if (r.status() >= 400) pageErrors.push(`${r.status()} for ${r.url()}`); });
  try {
    await steps(page, context, origin, warnings);
  } finally {
    check(pageErrors.length === 0, 'no errors on the page', pageErrors.slice(0, 3).join(' | '));
    await context.close();
  }
}

async function steps(page, context, origin, warnings) {
  // 1. The page loads and draws.
  await page.goto(`${origin}/index.html`);
  const first = await waitForFirstFrame(page);
  must(first.stage !== 'error', '1. the game starts and draws its first frame', first.stage === 'error' ? first.status : '');
  console.log(`     time from navigation to the first frame: ${first.firstFrameMs.toFixed(0)} ms`);
  let s = await state(page);
  check(s.screen[0] === phone.width * phone.ratio && s.screen[1] === phone.height * phone.ratio,
        'the canvas fills the screen at the device pixel ratio', `screen ${s.screen.join('x')}`);
  check(s.touchSupported === true, 'the engine reports touch support');
  check(s.font === 'regular+bold', 'the preloaded font is loaded, with its bold face', `font ${s.font}`);

  // 2. The main menu, which leads into levels through the level select's locks.
  s = await loadScene(page, 'Main', '2. the main menu opens first');
  check(button(s, 'ButtonContinue')?.label === 'Continue: Linear', 'a fresh install continues at the first level',
        `label '${button(s, 'ButtonContinue')?.label}'`);
  check((s.levels || []).length === 0, 'the main menu lists no levels of its own', describeLevels(s));

  // The level select of a fresh install: the first level open, the second locked.
  const audioState = () => page.evaluate(() => {
    if (typeof AL === 'undefined' || !AL.contexts) return 'no OpenAL';
    const contexts = Object.values(AL.contexts).filter((c) => c && c.audioCtx);
    return contexts.length ? contexts[0].audioCtx.state : 'no audio context';
  });
  const audioBefore = await audioState();
  const tapsBefore = s.tapsBegun;
  const selectButton = button(s, 'ButtonPlay');
  must(selectButton?.tappable === true, 'the main menu has a tappable Play button');
  const tappedCss = await tapAt(page, centre(selectButton.rect));
  s = await loadScene(page, 'LevelSelect', 'a tap on Play opens the level select');
  const want = [tappedCss.x * phone.ratio, (phone.height - tappedCss.y) * phone.ratio];
  check(s.tapsBegun === tapsBefore + 1, 'a tap reaches the engine as one touch', `${s.tapsBegun - tapsBefore} touches began`);
  check(Math.abs(s.lastTouch[0] - want[0]) <= 3 && Math.abs(s.lastTouch[1] - want[1]) <= 3,
        'the touch lands on the tapped canvas pixel',
        `at ${s.lastTouch.map((v) => v.toFixed(1)).join(',')}; tapped ${want.map((v) => v.toFixed(1)).join(',')}`);
  await page.waitForFunction(() => Object.values(AL.contexts).some((c) => c && c.audioCtx.state === 'running'),
                             null, { timeout: 5000 }).catch(() => {});
  const audioAfter = await audioState();
  check(audioBefore === 'suspended' && audioAfter === 'running', 'audio waits for the first tap, then runs',
        `${audioBefore} before, ${audioAfter} after`);
  check(levelEntry(s, firstLevel)?.locked === false && levelEntry(s, nextLevel)?.locked === true,
        `a fresh install opens ${firstLevel} and locks ${nextLevel}`, describeLevels(s));
  must(await tapButton(page, 'Back'), 'the level select has a tappable Back button');
  s = await loadScene(page, 'Main', 'Back returns to the main menu');

  // 3. A tap on Continue starts the first level.
  must(await tapButton(page, 'ButtonContinue'), 'the main menu shows its Continue button again');
  s = await loadScene(page, firstLevel, `3. a tap on Continue starts ${firstLevel}`);

  // 4. A tap on a free build node opens the build buttons; a tap on one builds the tower.
  const nodes = await waitForState(page, (st) => st.buildNodes.length > 0 && st.rsc.length > 0, 10000);
  must(nodes.ok, 'the level reports free build nodes on screen', `${nodes.state?.buildNodes?.length ?? 0} nodes`);
  const before = nodes.state;
  must(before.towers === 0, 'the level starts with no tower', `${before.towers} towers`);
  const node = before.buildNodes[0];
  await tapAt(page, node.screen);
  const bar = await waitForState(page, (st) => st.buildButtons.some((b) => b.active && b.tappable && b.interactable), 5000);
  must(bar.ok, `4. a tap on build node ${node.node} of ${node.platform} opens the build buttons`,
          `build buttons: ${JSON.stringify(bar.state?.buildButtons?.map((b) => ({ active: b.active, tappable: b.tappable })))}`);
  const buildButton = bar.state.buildButtons.find((b) => b.active && b.tappable && b.interactable);
  await tapAt(page, centre(buildButton.rect));
  const built = await waitForState(page, (st) => st.towers === 1, 5000);
  must(built.ok, `a tap on the build button '${buildButton.label || buildButton.name}' builds one tower`,
          `${built.state?.towers} towers`);
  check(built.state.rsc[0] < before.rsc[0], 'building the tower costs resources',
        `resources ${before.rsc.join('/')} before, ${built.state.rsc.join('/')} after`);
  check(built.state.camera?.touchInput === true, 'the camera takes touch gestures once the player taps');

  // 5. The level as the player sees it.
  await page.waitForTimeout(300);
  const shot = await page.screenshot();
  writeFileSync(join(buildDir, 'browser-test.png'), shot);
  const stats = await pictureStats(page, shot);
  check(stats.colours >= 8 && stats.commonestShare < 0.9, '5. the picture of the level is not blank',
        `${stats.colours} colours, commonest covers ${(stats.commonestShare * 100).toFixed(1)}%`);

  // 6. The HUD on a phone held upright and turned, and the pinch zoom.
  await checkHudFits(page, phone, '6. portrait');
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await checkHudFits(page, { width: phone.height, height: phone.width }, 'landscape');
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await waitForState(page, (st) => st.screen[0] === phone.width * phone.ratio, 5000);

  const cdp = await context.newCDPSession(page);
  const rig = await state(page);
  must(rig.camera !== null, 'the level has a camera rig for the pinch');
  const zoomStart = rig.camera.zoom;
  await pinch(cdp, page, [20, 40, 60, 80]);
  const apart = await waitForState(page, (st) => st.camera.zoom > zoomStart + 1 && st.camera.distance > zoomStart, 3000);
  check(apart.state.mostTouches === 2, 'two fingers are two touches at once', `at most ${apart.state.mostTouches} at once`);
  check(apart.ok, 'fingers moving apart move the camera away',
        `zoom distance ${zoomStart.toFixed(1)} before, ${apart.state.camera.zoom.toFixed(1)} after (camera at ${apart.state.camera.distance.toFixed(1)})`);
  const zoomApart = apart.state.camera.zoom;
  await pinch(cdp, page, [80, 60, 40, 20]);
  const together = await waitForState(page, (st) => st.camera.zoom < zoomApart - 1, 3000);
  check(together.ok, 'fingers moving together bring the camera closer',
        `zoom distance ${zoomApart.toFixed(1)} before, ${together.state.camera.zoom.toFixed(1)} after`);

  // The test hook that ends a level is off unless the address asks for it.
  const refused = await page.evaluate(() => Module.ccall('td_test_end_level', 'number', [], []));
  s = await state(page);
  check(refused === 0 && !s.game.over, 'without ?testhooks=1 the page cannot end the level', `returned ${refused}, over ${s.game.over}`);

  // 7. Saved keys survive a reload (page scripts cannot write them through the game: see below).
  // From the menu: leaving a running level saves the game's own store over the page's edit.
  await page.goto(`${origin}/index.html`);
  await loadScene(page, 'Main', 'the main menu opens before the key is stored');
  const token = `kept-${Date.now()}`;
  await page.evaluate((t) => {
    const kept = JSON.parse(window.localStorage.getItem('vorn.prefs') || '{}');
    window.localStorage.setItem('vorn.prefs', JSON.stringify({ ...kept, 'web.test': t }));
  }, token);
  await page.reload();
  const again = await waitForFirstFrame(page);
  const kept = again.stage === 'error' ? null
    : await page.evaluate(() => Module.ccall('td_prefs_get_string', 'string', ['string'], ['web.test']));
  check(kept === token, 'a reload keeps the saved key', `read back '${kept}'`);

  // A won level unlocks the next one through the game's own save.
  await page.goto(`${origin}/index.html?scene=${firstLevel}&testhooks=1`);
  must((await waitForFirstFrame(page)).stage !== 'error', 'the level starts again with the test hooks on');
  const direct = await loadScene(page, firstLevel, `${firstLevel} runs`);
  must(direct.camera !== null, `${firstLevel} has a camera rig`);
  // Opened straight into the level, untouched: a phone's pointer is no mouse resting in a
  // corner, so nothing scrolls the map.
  await page.waitForTimeout(1000);
  const still = await state(page);
  const drift = Math.hypot(...still.camera.rig.map((v, i) => v - direct.camera.rig[i]));
  check(direct.camera.touchInput === true && drift < 0.01, 'the map stays still until the player touches it',
        `touch input ${direct.camera.touchInput}, the camera moved ${drift.toFixed(2)} units in 1 s`);
  const ended = await page.evaluate(() => Module.ccall('td_test_end_level', 'number', [], []));
  const won = await waitForState(page, (st) => st.game.over, 3000);
  must(ended === 1 && won.ok && won.state.game.won, `${firstLevel} is won`,
          `returned ${ended}, game ${JSON.stringify(won.state?.game)}`);
  const saved = JSON.parse(await page.evaluate(() => window.localStorage.getItem('vorn.prefs')) || '{}');
  check(saved.lvl_Demo_LinearLoop === 'UnLocked', 'the win stores the next level unlocked',
        `lvl_Demo_LinearLoop = ${JSON.stringify(saved.lvl_Demo_LinearLoop)}`);

  await page.goto(`${origin}/index.html`);
  must((await waitForFirstFrame(page)).stage !== 'error', 'the game starts again after the win');
  await loadScene(page, 'Main', 'the main menu opens after the reload');
  must(await tapButton(page, 'ButtonPlay'), 'the main menu has a tappable Play button after the reload');
  s = await loadScene(page, 'LevelSelect', 'the level select opens after the reload');
  check(levelEntry(s, nextLevel)?.locked === false && levelEntry(s, laterLevel)?.locked === true,
        `the level select shows ${nextLevel} unlocked and ${laterLevel} still locked`, describeLevels(s));
  // On a phone the carousel shows one card at a time: its page button brings the next one round.
  must(await tapButton(page, '2'), 'the level select has a tappable button for page 2');
  const page2 = await waitForState(page, (st) => levelEntry(st, nextLevel)?.tappable, 5000);
  must(page2.ok, `the level select's ${nextLevel} page can be tapped`);
  await tapAt(page, centre(levelEntry(page2.state, nextLevel).rect));
  const popup = await waitForState(page, (st) => st.playPopup && button(st, 'Play')?.tappable, 5000);
  must(popup.ok, `a tap on the ${nextLevel} page opens its play pop-up`, `pop-up ${JSON.stringify(popup.state?.playPopup)}`);
  check(popup.state.playPopup.heading === `Level # ${levelEntry(page2.state, nextLevel).number}`,
        'the play pop-up names the level', `heading '${popup.state.playPopup.heading}'`);
  must(await tapButton(page, 'Play'), 'the play pop-up has a tappable Play button');
  await loadScene(page, nextLevel, `the play button starts ${nextLevel}`);

  // Storage holding something that is not our JSON: the game still starts, with no saved keys,
  // and says what was wrong in its log. (From the menu: leaving a running level saves it.)
  await page.goto(`${origin}/index.html`);
  await loadScene(page, 'Main', 'the main menu opens before the store is damaged');
  await page.evaluate(() => window.localStorage.setItem('vorn.prefs', '{"web.test": "half a save'));
  await page.reload();
  const broken = await waitForFirstFrame(page);
  const afterBroken = broken.stage === 'error' ? null
    : await page.evaluate(() => Module.ccall('td_prefs_get_string', 'string', ['string'], ['web.test']));
  check(broken.stage !== 'error' && afterBroken === '', 'a corrupt save starts the game with no saved keys',
        broken.stage === 'error' ? 'the game did not start' : `read back '${afterBroken}'`);
  check(warnings.some((w) => w.includes("localStorage['vorn.prefs']") && w.includes('not a JSON object')),
        'the log names the corrupt store', warnings.filter((w) => w.includes('PREFS')).slice(0, 2).join(' | '));

  // 8. An unknown scene in the address: the page says so instead of showing a dead canvas.
  await page.goto(`${origin}/index.html?scene=NoSuchScene`);
  const unknown = await waitForFirstFrame(page);
  check(unknown.stage === 'error' && unknown.status.includes("unknown scene 'NoSuchScene'"),
        '8. an unknown scene is refused with a message on the page', `'${unknown.status}'`);

  // 9. Hostile addresses and page scripts.
  for (const hostile of [harden.checkTestHookAddresses, harden.checkHostileSceneAddresses, harden.checkNoStoreWritesFromThePage])
    await hostile(page, origin, check, waitForFirstFrame);

  // 10. A level played and reloaded comes back through the main menu's Resume.
  await checkResume(page, origin, { check, must, state, waitForState, tapAt, tapButton, loadScene, waitForFirstFrame, centre });
}

async function main() {
  if (!existsSync(join(buildDir, 'td.wasm'))) throw new Error(`${buildDir}/td.wasm is missing: run ./td web first`);
  const server = await serve(buildDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic',
                // playwright starts it with a fresh, empty profile of its own
                // WebGL without a GPU: SwiftShader, which headless Chromium no longer picks by itself.
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  try {
    await harden.checkQuietStart(browser, origin, check, waitForFirstFrame);
    await run(browser, origin);
  } catch (e) {
    if (!(e instanceof StepFailed)) throw e;
    console.log(`     stopped: the steps after '${e.message}' need it`);
  }
  try {
    await checkLook(browser, origin, check, buildDir);
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => {
  console.log(`browser-test: ${passed} passed, ${failures.length} failed`);
  if (failures.length) { console.error(`browser test: failed: ${failures.join('; ')}`); process.exit(1); }
}, (e) => { console.error(`browser test: ${e.message}`); process.exit(1); });
