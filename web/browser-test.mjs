// Browser test of the web build: node web/browser-test.mjs [BUILD_DIR]
// Debian's chromium (or $TD_CHROMIUM), headless, driven by playwright-core, plays the game as a
// player would, with taps at the places the game reports through window.vornState(), on three
// touch screens: a phone held upright (390x844 at device pixel ratio 3), the same phone on its
// side (844x390 at 3) and a tablet (1024x1366 at 2).
//
// On the phone held upright, from a fresh profile:
//   1. the first visit: a progress bar until the first frame, and at most 1 MB (compressed) of
//      downloads before the main menu; the font, touch, taps and audio start;
//   2. the main menu (Play and Continue) and the level select (its locks, its pop-ups), laid out
//      for the screen;
//   3. Demo_Linear, started by Continue, played with taps: the level starts framed, a tap beside a free build point
//      picks it, the first tap on a build button shows the card and charges nothing, the second
//      builds; the tower panel upgrades and sells with two taps each; an ability is used, Spawn
//      calls a wave, pause and resume; a pinch zooms; every screen of the level is checked;
//   4. each level starts with its gates and core in view (or, where build cells would be too
//      small, close on the first gate); the smallest creep's width there is printed;
//   5. saved keys survive a reload, a won level unlocks the next one, a corrupt save and an
//      unknown scene are reported; the hook that ends a level needs ?testhooks=1;
//   6. offline: with the network cut the page reloads from the service worker to the main menu;
//   7. hostile addresses and page scripts (web/checks-harden.mjs), a start with a quiet console,
//      and a level played and reloaded coming back through Resume (web/checks-replay.mjs).
// On the other two screens: the menus, every level's start view and every screen of a level
// (brought up through the test hooks) are checked the same way. Last, the world's look
// (web/checks-look.mjs) in a page of its own size.
//
// A layout check reads the page state's controls and texts: every control not covered by
// another screen at least 44x44 CSS px, on the screen and apart from the others; every text at
// least 12 CSS px, on the screen, whole (not cut by a mask), fitting its box and not drawn over
// another text in view.
//
// Other branches add checks as modules web/checks-<name>.mjs exporting
//   export async function run(ctx)   // ctx: see makeContext below (page, check, state, tapAt, ...)
// Each runs once, on the phone held upright, after the steps above, with the page at the main
// menu; a module may also export `allDevices = true` to run on each of the three screens.
//
// Steps that later ones build on stop the run when they fail; the others are only counted.
// Exit code 0 when every check passes.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import * as harden from './checks-harden.mjs';
import { checkResume } from './checks-replay.mjs';
import { checkLook } from './checks-look.mjs';
import { state, waitForState } from './page-state.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
const shotDir = join(buildDir, 'shots');
const devices = [
  { name: 'portrait phone 390x844', key: 'portrait', width: 390, height: 844, ratio: 3 },
  { name: 'landscape phone 844x390', key: 'landscape', width: 844, height: 390, ratio: 3 },
  { name: 'tablet 1024x1366', key: 'tablet', width: 1024, height: 1366, ratio: 2 },
];
const levels = ['Demo_Linear', 'Demo_LinearLoop', 'Demo_BranchingPath', 'Demo_Platform'];
const firstLevel = levels[0], nextLevel = levels[1], laterLevel = levels[2];
const firstVisitBudget = 1024 * 1024;  // compressed bytes before the main menu
const smallestControl = 44, smallestText = 12, smallestCell = 28, smallestCreep = 12;  // CSS px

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
async function tapButton(page, name, timeoutMs = 5000) {
  const seen = await waitForState(page, (s) => button(s, name)?.tappable, timeoutMs);
  if (!seen.ok) return false;
  await tapAt(page, centre(button(seen.state, name).rect));
  return true;
}

async function loadScene(page, scene, what) {
  const seen = await waitForState(page, (s) => s.scene === scene && s.sceneFrames > 2, 20000);
  must(seen.ok, what, `scene '${seen.state?.scene ?? 'none'}'`);
  return seen.state;
}

async function open(page, origin, query, what) {
  await page.goto(`${origin}/index.html${query}`);
  const first = await waitForFirstFrame(page);
  must(first.stage !== 'error', what, first.stage === 'error' ? first.status : '');
  return first;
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

// The smallest control side and text size seen on each screen, for the summary.
const smallest = new Map();

// The layout rules on the present screen (see the top of the file).
function layoutFaults(s, ratio) {
  const faults = [];
  const [w, h] = s.screen;
  const slack = 1.5;
  const css = (r) => `${((r[2] - r[0]) / ratio).toFixed(1)}x${((r[3] - r[1]) / ratio).toFixed(1)} CSS px`;
  const onScreen = (r) => r[0] >= -slack && r[1] >= -slack && r[2] <= w + slack && r[3] <= h + slack;
  const open = s.controls.filter((c) => !c.covered);
  for (const c of open) {
    const side = Math.min(c.rect[2] - c.rect[0], c.rect[3] - c.rect[1]) / ratio;
    if (side < smallestControl - 0.01) faults.push(`control '${c.name}' is ${css(c.rect)}`);
    if (!onScreen(c.rect)) faults.push(`control '${c.name}' leaves the screen`);
  }
  for (let i = 0; i < open.length; i++) {
    for (let j = i + 1; j < open.length; j++) {
      const a = open[i].rect, b = open[j].rect;
      if (Math.min(a[2], b[2]) - Math.max(a[0], b[0]) > slack && Math.min(a[3], b[3]) - Math.max(a[1], b[1]) > slack)
        faults.push(`controls '${open[i].name}' and '${open[j].name}' overlap`);
    }
  }
  // Two texts in view drawn over each other: the smaller mostly under the larger.
  const shown = s.texts.filter((t) => !t.covered);
  const area = (r) => (r[2] - r[0]) * (r[3] - r[1]);
  for (let i = 0; i < shown.length; i++) {
    for (let j = i + 1; j < shown.length; j++) {
      const a = shown[i].rect, b = shown[j].rect;
      const x = Math.min(a[2], b[2]) - Math.max(a[0], b[0]), y = Math.min(a[3], b[3]) - Math.max(a[1], b[1]);
      if (x > 0 && y > 0 && x * y > 0.5 * Math.min(area(a), area(b)))
        faults.push(`texts '${shown[i].text}' and '${shown[j].text}' overlap`);
    }
  }
  for (const t of s.texts) {
    const what = `text '${t.text}'`;
    if (t.size / ratio < smallestText - 0.01) faults.push(`${what} is ${(t.size / ratio).toFixed(1)} CSS px`);
    if (!onScreen(t.rect)) faults.push(`${what} leaves the screen`);
    if (t.clipped) faults.push(`${what} is cut off`);
    if (t.needed[0] > t.rect[2] - t.rect[0] + slack || t.needed[1] > t.rect[3] - t.rect[1] + slack)
      faults.push(`${what} needs ${(t.needed[0] / ratio).toFixed(1)}x${(t.needed[1] / ratio).toFixed(1)} CSS px in ${css(t.rect)}`);
  }
  return { faults, open };
}

// Waits until the level select's carousel has brought a level's page to the middle and stopped.
async function carouselSettled(page, scene) {
  let last = null;
  return waitForState(page, (st) => {
    const entry = levelEntry(st, scene);
    if (!entry?.rect) return false;
    const x = (entry.rect[0] + entry.rect[2]) / 2;
    const still = last !== null && Math.abs(x - last) < 0.5;
    last = x;
    return still && Math.abs(x - st.screen[0] / 2) < st.screen[0] * 0.01;
  }, 15000);
}

// Checks the layout of what is on screen now; returns the state it checked.
async function checkLayout(page, device, what, settleMs = 250) {
  await page.waitForTimeout(settleMs);  // fades and one layout pass
  const s = await state(page);
  const { faults, open } = layoutFaults(s, device.ratio);
  const sides = open.map((c) => Math.min(c.rect[2] - c.rect[0], c.rect[3] - c.rect[1]) / device.ratio);
  const sizes = s.texts.map((t) => t.size / device.ratio);
  const seen = smallest.get(device.name) || { control: Infinity, controlWhere: '', text: Infinity, textWhere: '' };
  if (sides.length && Math.min(...sides) < seen.control) { seen.control = Math.min(...sides); seen.controlWhere = what; }
  if (sizes.length && Math.min(...sizes) < seen.text) { seen.text = Math.min(...sizes); seen.textWhere = what; }
  smallest.set(device.name, seen);
  check(faults.length === 0, `${device.key}: ${what} fits the screen`,
        faults.length ? faults.slice(0, 6).join('; ') + (faults.length > 6 ? ` (+${faults.length - 6} more)` : '')
                      : `${open.length} controls, ${s.texts.length} texts`);
  await shoot(page, device, what);
  return s;
}

async function shoot(page, device, what) {
  mkdirSync(shotDir, { recursive: true });
  const name = `${device.key}-${what.replace(/[^a-z0-9]+/gi, '-').replace(/^-|-$/g, '').toLowerCase()}.png`;
  writeFileSync(join(shotDir, name), await page.screenshot());
}

// The level's start view: its route's gates and core inside the part of the screen the HUD
// leaves, or, when the whole route would make build cells smaller than 28 CSS px, close on the
// first gate with cells at least that big; a creep at the first gate big enough to see.
async function checkStartView(page, device, level) {
  const seen = await waitForState(page, (s) => s.scene === level && s.framing, 10000);
  const f = seen.state?.framing;
  if (!check(seen.ok, `${device.key}: ${level} reports its framing`)) return;
  const [w, h] = seen.state.screen;
  const inView = (p) => p[2] > 0 && p[0] / w >= f.view[0] - 0.01 && p[0] / w <= f.view[1] + 0.01 &&
                        p[1] / h >= f.view[2] - 0.01 && p[1] / h <= f.view[3] + 0.01;
  const onScreen = (p) => p[2] > 0 && p[0] >= 0 && p[1] >= 0 && p[0] <= w && p[1] <= h;
  const ends = `${f.gates.length} gates, ${f.cores.length} cores; cells ${f.cellCss.toFixed(1)} CSS px ` +
               `(${f.routeCellCss.toFixed(1)} with the whole route in view), a creep ${f.creepCss.toFixed(1)} CSS px`;
  if (f.kind === 'route') {
    check([...f.gates, ...f.cores].every(inView) && f.cellCss >= smallestCell - 0.01,
          `${device.key}: ${level} starts with its gates and core in view`, ends);
  } else {
    check(f.kind === 'gate' && f.routeCellCss < smallestCell && f.cellCss >= smallestCell - 0.01 &&
          f.gates.some(onScreen),
          `${device.key}: ${level} starts close on its first gate, the whole route being too small`, ends);
  }
  // How large creeps are drawn is the models' business; until they are drawn at least half a
  // cell across this is a measurement, not a check.
  if (device.key === 'portrait')
    console.log(`     ${level}: the smallest creep at the start view is ${f.creepCss.toFixed(1)} CSS px across (want ${smallestCreep})`);
  await shoot(page, device, `${level} start`);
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

async function newDevicePage(browser, device) {
  const context = await browser.newContext({
    viewport: { width: device.width, height: device.height }, deviceScaleFactor: device.ratio,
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
  const errors = [];
  const warnings = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
  return { context, page, errors, warnings };
}

function makeContext(page, context, origin, device) {
  return { page, context, origin, device, check, must, state: () => state(page), waitForState: (want, ms) => waitForState(page, want, ms),
           tapAt: (p) => tapAt(page, p), tapButton: (name, ms) => tapButton(page, name, ms), toCss: (p) => toCss(page, p),
           loadScene: (scene, what) => loadScene(page, scene, what), centre, button, levelEntry };
}

// 1. The first visit: what it downloads before the main menu, and what it shows meanwhile.
async function firstVisit(page, origin, device) {
  const sizes = [];
  const counting = { on: true };
  page.on('requestfinished', async (request) => {
    if (!counting.on) return;
    const response = await request.response();
    const got = await request.sizes().catch(() => null);
    if (response && got) sizes.push({ url: request.url().replace(origin, ''), bytes: got.responseBodySize + got.responseHeadersSize });
  });
  await page.goto(`${origin}/index.html`);
  // Until the game is ready the page shows the progress bar, not a blank screen.
  const loading = await page.evaluate(() => {
    const bar = document.getElementById('progress');
    return { stage: window.Module && Module.gameStage, barShown: !!bar && getComputedStyle(bar).display !== 'none' };
  });
  const first = await waitForFirstFrame(page);
  must(first.stage !== 'error', '1. the game starts and draws its first frame', first.stage === 'error' ? first.status : '');
  check(loading.stage === 'loading' && loading.barShown, 'a progress bar shows while the game loads',
        `stage ${loading.stage}, bar ${loading.barShown ? 'shown' : 'hidden'}`);
  const barAfter = await page.evaluate(() => getComputedStyle(document.getElementById('progress')).display);
  check(barAfter === 'none', 'the progress bar goes once the game draws', `display ${barAfter}`);
  console.log(`     time from navigation to the first frame: ${first.firstFrameMs.toFixed(0)} ms`);
  await loadScene(page, 'Main', 'the main menu opens first');
  counting.on = false;
  await page.waitForTimeout(200);  // the last requests' sizes
  const total = sizes.reduce((sum, r) => sum + r.bytes, 0);
  check(total <= firstVisitBudget, `the first visit downloads at most ${firstVisitBudget} bytes before the main menu`,
        `${total} bytes: ` + sizes.sort((a, b) => b.bytes - a.bytes).map((r) => `${r.url} ${r.bytes}`).join(', '));
}

// 2. The menus of the present screen, and the level select's locks and pop-ups.
async function checkMenus(page, device, { taps = true } = {}) {
  let s = await loadScene(page, 'Main', `${device.key}: the main menu opens`);
  check(button(s, 'ButtonContinue')?.label === 'Continue: Linear', `${device.key}: a fresh install continues at the first level`,
        `label '${button(s, 'ButtonContinue')?.label}'`);
  await checkLayout(page, device, 'main menu');
  must(await tapButton(page, 'ButtonPlay'), `${device.key}: the main menu has a tappable Play button`);
  s = await loadScene(page, 'LevelSelect', `${device.key}: a tap on Play opens the level select`);
  await checkLayout(page, device, 'level select', 1200);
  if (taps) {
    // A locked level's pop-up, then the open level's play pop-up.
    const locked = await waitForState(page, (st) => levelEntry(st, nextLevel)?.locked === true, 3000);
    if (check(locked.ok, `${device.key}: ${nextLevel} is locked on a fresh install`, describeLevels(locked.state))) {
      must(await tapButton(page, '2'), `${device.key}: the level select has a tappable button for page 2`);
      const page2 = await carouselSettled(page, nextLevel);
      if (check(page2.ok && levelEntry(page2.state, nextLevel).tappable, `${device.key}: page 2 comes round`)) {
        await tapAt(page, centre(levelEntry(page2.state, nextLevel).rect));
        const shown = await waitForState(page, (st) => button(st, 'Close')?.tappable, 3000);
        if (check(shown.ok, `${device.key}: a tap on a locked level opens the locked pop-up`)) {
          await checkLayout(page, device, 'locked pop-up');
          await tapButton(page, 'Close');
        }
      }
      await tapButton(page, '1');
      const page1 = await carouselSettled(page, firstLevel);
      if (check(page1.ok && levelEntry(page1.state, firstLevel).tappable, `${device.key}: page 1 comes back`)) {
        await tapAt(page, centre(levelEntry(page1.state, firstLevel).rect));
        const popup = await waitForState(page, (st) => st.playPopup && button(st, 'Play')?.tappable, 3000);
        if (check(popup.ok, `${device.key}: a tap on an open level opens its play pop-up`)) {
          await checkLayout(page, device, 'play pop-up');
          await tapButton(page, 'Close');
        }
      }
    }
  }
  must(await tapButton(page, 'Back'), `${device.key}: the level select has a tappable Back button`);
  await loadScene(page, 'Main', `${device.key}: Back returns to the main menu`);
}

// The screens of a level brought up through the test hooks (the page has ?testhooks=1).
const allScreens = ['buildbar', 'towerpanel', 'pause', 'perk', 'gameover'];
async function checkLevelScreens(page, device, level, screens = allScreens) {
  const hook = (what) => page.evaluate((w) => Module.ccall('td_test_open', 'number', ['string'], [w]), what);
  const names = { buildbar: 'build bar', towerpanel: 'tower panel', pause: 'pause screen', perk: 'perk screen',
                  gameover: 'game-over screen' };
  await checkLayout(page, device, `${level} HUD`);
  for (const [what, name] of screens.map((w) => [w, names[w]])) {
    const opened = await hook(what);
    if (!opened) continue;  // a drag-and-drop level has its bar up already
    await checkLayout(page, device, `${level} ${name}`, 450);
    await hook('close');
    await page.waitForTimeout(300);
  }
}

// 3. Demo_Linear played with taps on the phone held upright.
async function playFirstLevel(page, context, origin, device) {
  let s = await loadScene(page, 'Main', 'the main menu, for the play-through');
  must(await tapButton(page, 'ButtonContinue'), 'the main menu shows its Continue button');
  s = await loadScene(page, firstLevel, `3. a tap on Continue starts ${firstLevel}`);
  check(s.ui.screenClass === 'portrait phone', 'the level lays out for a phone held upright', s.ui.screenClass);
  await checkStartView(page, device, firstLevel);
  await checkLayout(page, device, 'HUD');

  // A tap beside (not on) a free build point picks it.
  const nodes = await waitForState(page, (st) => st.buildNodes.some((n) => n.beside) && st.rsc.length > 0, 10000);
  must(nodes.ok, 'the level reports free build points with a place beside each to tap',
       `${nodes.state?.buildNodes?.length ?? 0} nodes`);
  const before = nodes.state;
  must(before.towers === 0, 'the level starts with no tower', `${before.towers} towers`);
  // One in the middle of the map's view, as a player would pick.
  const middle = (n) => Math.abs(n.screen[1] / before.screen[1] - 0.55);
  const node = before.buildNodes.filter((n) => n.beside).sort((a, b) => middle(a) - middle(b))[0];
  const off = Math.hypot(node.beside[0] - node.screen[0], node.beside[1] - node.screen[1]) / device.ratio;
  await tapAt(page, node.beside);
  const bar = await waitForState(page, (st) => st.buildButtons.some((b) => b.active && b.tappable), 5000);
  must(bar.ok, `a tap ${off.toFixed(0)} CSS px beside build point ${node.node} of ${node.platform} opens the build buttons`);
  check(bar.state.screens.marker && bar.state.screens.beacon, 'the chosen point is marked, with a beacon above the finger');
  await checkLayout(page, device, 'build tray');

  // The first tap on a build button shows the card and charges nothing; the second builds.
  const buildButton = bar.state.buildButtons.find((b) => b.active && b.tappable && b.interactable);
  await tapAt(page, centre(buildButton.rect));
  const card = await waitForState(page, (st) => st.screens.card !== '', 3000);
  check(card.ok && card.state.towers === 0 && card.state.rsc[0] === before.rsc[0],
        'the first tap on a build button shows its card and charges nothing',
        `card '${card.state?.screens.card}', ${card.state?.towers} towers, resources ${card.state?.rsc.join('/')}`);
  await checkLayout(page, device, 'tower card');
  await tapAt(page, centre(buildButton.rect));
  const built = await waitForState(page, (st) => st.towers === 1, 5000);
  must(built.ok, `the second tap on '${buildButton.label || buildButton.name}' builds the tower`, `${built.state?.towers} towers`);
  check(built.state.rsc[0] < before.rsc[0], 'building the tower costs resources',
        `resources ${before.rsc.join('/')} before, ${built.state.rsc.join('/')} after`);
  check(built.state.camera?.touchInput === true, 'the camera takes touch gestures');

  // The tower panel: upgrade and sell, two taps each.
  const openPanel = async () => {
    const ready = await waitForState(page, (st) => st.towerList.length === 1 && !st.towerList[0].building, 8000);
    if (!ready.ok) return null;
    await tapAt(page, ready.state.towerList[0].screen);
    const shown = await waitForState(page, (st) => st.screens.towerPanel && button(st, 'ButtonSell')?.tappable, 3000);
    return shown.ok ? shown.state : null;
  };
  let panel = await openPanel();
  must(panel !== null, 'a tap on the tower opens its panel');
  await checkLayout(page, device, 'tower panel');
  const upgrade = (panel.buttons || []).find((b) => b.name === 'BuildButton' && b.tappable);
  if (check(!!upgrade, 'the panel offers an upgrade')) {
    const rscBefore = panel.rsc[0];
    await tapAt(page, centre(upgrade.rect));
    const armed = await waitForState(page, (st) => st.screens.armed === 0, 3000);
    check(armed.ok && armed.state.rsc[0] === rscBefore && armed.state.screens.card !== '',
          'the first tap on the upgrade shows its card and charges nothing', `card '${armed.state?.screens.card}'`);
    await tapAt(page, centre(upgrade.rect));
    const done = await waitForState(page, (st) => st.rsc[0] < rscBefore, 3000);
    check(done.ok, 'the second tap upgrades the tower', `resources ${rscBefore} before, ${done.state?.rsc[0]} after`);
  }
  panel = await openPanel();
  if (check(panel !== null, 'the panel opens again after the upgrade')) {
    const sell = button(panel, 'ButtonSell');
    await tapAt(page, centre(sell.rect));
    const armed = await waitForState(page, (st) => st.screens.armed === -2, 3000);
    check(armed.ok && armed.state.towers === 1, 'the first tap on sell shows its card and keeps the tower');
    await tapAt(page, centre(sell.rect));
    const sold = await waitForState(page, (st) => st.towers === 0, 4000);
    check(sold.ok, 'the second tap sells the tower', `${sold.state?.towers} towers`);
  }

  // An ability: in the two-step, the first tap selects it, the second uses it.
  s = await state(page);
  const ability = s.abilityButtons.find((b) => b.active && b.tappable && b.label === '3/3');
  if (check(!!ability, 'the ability bar offers an ability to use')) {
    await tapAt(page, centre(ability.rect));
    await page.waitForTimeout(200);
    await tapAt(page, centre(ability.rect));
    const used = await waitForState(page, (st) => st.abilityButtons.some((b) => b.label === '2/3'), 3000);
    check(used.ok, 'two taps on the ability use it', (used.state?.abilityButtons || []).map((b) => b.label).join(' '));
  }

  // Spawn calls the first wave; pause and resume.
  const lifeBefore = (await state(page)).life;
  check(await tapButton(page, 'ButtonSpawn'), 'Spawn can be tapped');
  const spawned = await waitForState(page, (st) => !button(st, 'ButtonSpawn')?.tappable, 3000);
  check(spawned.ok, 'a tap on Spawn calls the wave (the button goes)');
  check(await tapButton(page, 'ButtonPause'), 'pause can be tapped');
  const paused = await waitForState(page, (st) => st.screens.pause && st.screens.timeScale === 0, 3000);
  check(paused.ok, 'the pause screen stops the game', `time scale ${paused.state?.screens.timeScale}`);
  await checkLayout(page, device, 'pause screen');
  check(await tapButton(page, 'ButtonResume'), 'resume can be tapped');
  const resumed = await waitForState(page, (st) => !st.screens.pause && st.screens.timeScale === 1, 3000);
  check(resumed.ok, 'resume goes back to the game', `time scale ${resumed.state?.screens.timeScale}`);
  check(await tapButton(page, 'ButtonPerk'), 'the perk button can be tapped');
  const perks = await waitForState(page, (st) => st.screens.perk, 3000);
  if (check(perks.ok, 'the perk screen opens')) {
    await checkLayout(page, device, 'perk screen');
    check(await tapButton(page, 'ButtonClose'), 'the perk screen closes with a tap');
  }
  console.log(`     life ${lifeBefore} when the wave was called`);

  // The picture, and a pinch.
  await page.waitForTimeout(300);
  const shot = await page.screenshot();
  writeFileSync(join(buildDir, 'browser-test.png'), shot);
  const stats = await pictureStats(page, shot);
  check(stats.colours >= 8 && stats.commonestShare < 0.9, 'the picture of the level is not blank',
        `${stats.colours} colours, commonest covers ${(stats.commonestShare * 100).toFixed(1)}%`);
  const cdp = await context.newCDPSession(page);
  const rig = await state(page);
  must(rig.camera !== null, 'the level has a camera rig for the pinch');
  const zoomStart = rig.camera.zoom;
  await pinch(cdp, page, [20, 40, 60, 80]);
  const apart = await waitForState(page, (st) => st.camera.zoom > zoomStart + 1 && st.camera.distance > zoomStart, 3000);
  check(apart.state.mostTouches === 2, 'two fingers are two touches at once', `at most ${apart.state.mostTouches} at once`);
  check(apart.ok, 'fingers moving apart move the camera away',
        `zoom distance ${zoomStart.toFixed(1)} before, ${apart.state.camera.zoom.toFixed(1)} after`);
  const zoomApart = apart.state.camera.zoom;
  await pinch(cdp, page, [80, 60, 40, 20]);
  const together = await waitForState(page, (st) => st.camera.zoom < zoomApart - 1, 3000);
  check(together.ok, 'fingers moving together bring the camera closer',
        `zoom distance ${zoomApart.toFixed(1)} before, ${together.state.camera.zoom.toFixed(1)} after`);

  // The test hook that ends a level is off unless the address asks for it.
  const refused = await page.evaluate(() => Module.ccall('td_test_end_level', 'number', [], []));
  s = await state(page);
  check(refused === 0 && !s.game.over, 'without ?testhooks=1 the page cannot end the level', `returned ${refused}, over ${s.game.over}`);
}

// 5. Saved keys, a won level unlocking the next, a corrupt save, an unknown scene.
async function savesAndErrors(page, origin, device, warnings) {
  // Page scripts cannot write saved keys through the game; a key in the page's store survives a
  // reload. From the menu: leaving a running level saves the game's own store over the page's edit.
  await page.goto(`${origin}/index.html`);
  await loadScene(page, 'Main', '5. the main menu opens before the key is stored');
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
  await open(page, origin, `?scene=${firstLevel}&testhooks=1`, 'the level starts again with the test hooks on');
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
  must(ended === 1 && won.ok && won.state.game.won, `${firstLevel} is won`, `returned ${ended}, game ${JSON.stringify(won.state?.game)}`);
  await checkLayout(page, device, 'game-over screen', 800);
  const saved = JSON.parse(await page.evaluate(() => window.localStorage.getItem('vorn.prefs')) || '{}');
  check(saved.lvl_Demo_LinearLoop === 'UnLocked', 'the win stores the next level unlocked',
        `lvl_Demo_LinearLoop = ${JSON.stringify(saved.lvl_Demo_LinearLoop)}`);

  await open(page, origin, '', 'the game starts again after the win');
  await loadScene(page, 'Main', 'the main menu opens after the reload');
  must(await tapButton(page, 'ButtonPlay'), 'the main menu has a tappable Play button after the reload');
  let s = await loadScene(page, 'LevelSelect', 'the level select opens after the reload');
  check(levelEntry(s, nextLevel)?.locked === false && levelEntry(s, laterLevel)?.locked === true,
        `the level select shows ${nextLevel} unlocked and ${laterLevel} still locked`, describeLevels(s));
  must(await tapButton(page, '2'), 'the level select has a tappable button for page 2');
  const page2 = await carouselSettled(page, nextLevel);
  must(page2.ok && levelEntry(page2.state, nextLevel).tappable, `the level select's ${nextLevel} page can be tapped`);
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

  // An unknown scene in the address: the page says so instead of showing a dead canvas.
  await page.goto(`${origin}/index.html?scene=NoSuchScene`);
  const unknown = await waitForFirstFrame(page);
  check(unknown.stage === 'error' && unknown.status.includes("unknown scene 'NoSuchScene'"),
        'an unknown scene is refused with a message on the page', `'${unknown.status}'`);

  // 7. Hostile addresses and page scripts; a level played and reloaded comes back through Resume.
  for (const hostile of [harden.checkTestHookAddresses, harden.checkHostileSceneAddresses, harden.checkNoStoreWritesFromThePage])
    await hostile(page, origin, check, waitForFirstFrame);
  await checkResume(page, origin, { check, must, state, waitForState, tapAt, tapButton, loadScene, waitForFirstFrame, centre });
}

// 6. Offline: the service worker that the first visit installed brings the page back.
async function offline(page, context, origin) {
  await open(page, origin, '', '6. the game starts, for the offline check');
  const ready = await page.evaluate(async () => {
    if (!('serviceWorker' in navigator)) return 'no service worker support';
    const registration = await Promise.race([navigator.serviceWorker.ready,
                                             new Promise((ok) => setTimeout(() => ok(null), 15000))]);
    if (!registration) return 'no service worker became ready';
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((ok) => setTimeout(ok, 100));
    const names = await caches.keys();
    const cache = names.length ? await caches.open(names[0]) : null;
    const files = cache ? (await cache.keys()).map((r) => new URL(r.url).pathname.split('/').pop()) : [];
    return { controlled: !!navigator.serviceWorker.controller, caches: names, files };
  });
  const wanted = ['index.html', 'td.js', 'td.wasm', 'td.data'];
  must(typeof ready === 'object' && ready.controlled && wanted.every((f) => ready.files.includes(f)),
       'the service worker controls the page and holds the game', JSON.stringify(ready));
  await context.setOffline(true);
  try {
    await page.reload();
    const first = await waitForFirstFrame(page);
    const menu = first.stage === 'error' ? { ok: false, state: null } : await waitForState(page, (s) => s.scene === 'Main', 20000);
    check(menu.ok, 'with the network cut, a reload still reaches the main menu', first.stage === 'error' ? first.status : '');
  } finally {
    await context.setOffline(false);
  }
}

async function runModules(ctx, first) {
  const modules = readdirSync(here).filter((f) => /^checks-.+\.mjs$/.test(f)).sort();
  for (const file of modules) {
    const module = await import(pathToFileURL(join(here, file)).href);
    // A module without run(ctx) is called by name from the steps above (harden's, replay's).
    if (typeof module.run !== 'function') continue;
    if (!first && !module.allDevices) continue;
    console.log(`     ${file} on the ${ctx.device.name}`);
    await open(ctx.page, ctx.origin, '?testhooks=1', `the game starts for ${file}`);
    await loadScene(ctx.page, 'Main', `the main menu, for ${file}`);
    await module.run(ctx);
  }
}

async function onDevice(browser, origin, device, first) {
  const { context, page, errors, warnings } = await newDevicePage(browser, device);
  console.log(`---- ${device.name} at device pixel ratio ${device.ratio}, touch`);
  try {
    if (first) {
      await firstVisit(page, origin, device);
      let s = await state(page);
      check(s.screen[0] === device.width * device.ratio && s.screen[1] === device.height * device.ratio,
            'the canvas fills the screen at the device pixel ratio', `screen ${s.screen.join('x')}`);
      check(s.touchSupported === true, 'the engine reports touch support');
      check(s.font === 'regular+bold', 'the preloaded font is loaded, with its bold face', `font ${s.font}`);
      // A tap reaches the engine as one touch on its pixel, and starts the audio.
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
      const want = [tappedCss.x * device.ratio, (device.height - tappedCss.y) * device.ratio];
      check(s.tapsBegun === tapsBefore + 1, 'a tap reaches the engine as one touch', `${s.tapsBegun - tapsBefore} touches began`);
      check(Math.abs(s.lastTouch[0] - want[0]) <= 3 && Math.abs(s.lastTouch[1] - want[1]) <= 3,
            'the touch lands on the tapped canvas pixel',
            `at ${s.lastTouch.map((v) => v.toFixed(1)).join(',')}; tapped ${want.map((v) => v.toFixed(1)).join(',')}`);
      await page.waitForFunction(() => Object.values(AL.contexts).some((c) => c && c.audioCtx.state === 'running'),
                                 null, { timeout: 5000 }).catch(() => {});
      const audioAfter = await audioState();
      check(audioBefore === 'suspended' && audioAfter === 'running', 'audio waits for the first tap, then runs',
            `${audioBefore} before, ${audioAfter} after`);
      must(await tapButton(page, 'Back'), 'the level select has a tappable Back button');
      await checkMenus(page, device);
      await playFirstLevel(page, context, origin, device);
      for (const level of levels.slice(1)) {
        await open(page, origin, `?scene=${level}`, `4. ${level} starts`);
        await loadScene(page, level, `${level} runs`);
        await checkStartView(page, device, level);
      }
      await offline(page, context, origin);
      await savesAndErrors(page, origin, device, warnings);
    } else {
      await open(page, origin, '?testhooks=1', `${device.key}: the game starts`);
      const s = await state(page);
      check(s.screen[0] === device.width * device.ratio && s.screen[1] === device.height * device.ratio,
            `${device.key}: the canvas fills the screen`, `screen ${s.screen.join('x')}`);
      await checkMenus(page, device);
      for (const level of levels) {
        await open(page, origin, `?scene=${level}&testhooks=1`, `${device.key}: ${level} starts`);
        const shown = await loadScene(page, level, `${device.key}: ${level} runs`);
        const classOf = { landscape: 'landscape phone', tablet: 'tablet' }[device.key];
        check(shown.ui.screenClass === classOf, `${device.key}: ${level} lays out as a ${classOf}`, shown.ui.screenClass);
        await checkStartView(page, device, level);
        // Every screen of a level once; the pie menu and the drag-and-drop tray of the others.
        if (level === firstLevel) await checkLevelScreens(page, device, level);
        else if (level === 'Demo_LinearLoop') await checkLevelScreens(page, device, level, ['buildbar']);
        else if (level === 'Demo_Platform') await checkLevelScreens(page, device, level, []);
      }
    }
    await runModules(makeContext(page, context, origin, device), first);
  } finally {
    check(errors.length === 0, `${device.key}: no errors on the page`, errors.slice(0, 3).join(' | '));
    await context.close();
  }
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
    for (const [i, device] of devices.entries()) {
      try {
        await onDevice(browser, origin, device, i === 0);
      } catch (e) {
        if (!(e instanceof StepFailed)) throw e;
        console.log(`     stopped on the ${device.name}: the steps after '${e.message}' need it`);
      }
    }
    await checkLook(browser, origin, check, buildDir);
  } finally {
    await browser.close();
    server.close();
  }
  for (const [name, seen] of smallest)
    console.log(`     ${name}: smallest control side ${seen.control.toFixed(1)} CSS px (${seen.controlWhere}), ` +
                `smallest text ${seen.text.toFixed(1)} CSS px (${seen.textWhere})`);
}

main().then(() => {
  console.log(`browser-test: ${passed} passed, ${failures.length} failed`);
  if (failures.length) { console.error(`browser test: failed: ${failures.join('; ')}`); process.exit(1); }
}, (e) => { console.error(`browser test: ${e.message}`); process.exit(1); });
