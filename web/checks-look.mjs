// Browser checks of the world's look: the quality the page starts at and the sun's shadows.
// checkLook(browser, origin, check, buildDir) opens Demo_Linear in a page of its own (a small
// landscape window, whatever size the rest of the test plays at) and
//   1. with nothing saved, times the first frames of the level and keeps high quality only if
//      they are fast enough, and says so through vornState().graphics;
//   2. at ?quality=high draws shadows and multisamples; at ?quality=low neither;
//   3. a ground point that the game's own geometry puts in a standing object's shadow is darker
//      at high quality than at low, while a sunlit point beside it is not;
//   4. an unknown ?quality= value is reported and ignored.
// `check(ok, what, detail)` counts a result, as the main test does.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitForState } from './page-state.mjs';

const view = { width: 720, height: 450 };
const level = 'Demo_Linear';

async function open(context, origin, query) {
  const page = await context.newPage();
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
  await page.goto(`${origin}/index.html?scene=${level}${query}`);
  const seen = await waitForState(page, (s) => s.scene === level && s.sceneFrames > 30, 60000);
  return { page, warnings, seen };
}

// Mean colour (0..1) of the 3 x 3 pixels around each canvas point (pixels from the bottom-left)
// in a screenshot of the page.
async function coloursAt(page, png, points) {
  return page.evaluate(async ({ b64, points }) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    // Canvas pixels (from the bottom-left) to the screenshot's, through where the canvas sits.
    const element = document.getElementById('canvas');
    const box = element.getBoundingClientRect();
    const scale = image.width / window.innerWidth;
    return points.map(([x, y]) => {
      const px = Math.round((box.left + x * box.width / element.width) * scale);
      const py = Math.round((box.top + (element.height - y) * box.height / element.height) * scale);
      const d = g.getImageData(px - 1, py - 1, 3, 3).data;
      let r = 0, gr = 0, b = 0;
      for (let i = 0; i < d.length; i += 4) { r += d[i]; gr += d[i + 1]; b += d[i + 2]; }
      return [r / 2295, gr / 2295, b / 2295];
    });
  }, { b64: png.toString('base64'), points });
}

const brightness = (c) => (c[0] + c[1] + c[2]) / 3;

export async function checkLook(browser, origin, check, buildDir) {
  // A touch screen: no resting mouse pointer scrolls the map, so every page opens on the same view.
  const context = await browser.newContext({ viewport: view, deviceScaleFactor: 1, hasTouch: true });
  try {
    // 1. Nothing saved: high until the first frames of the level are timed.
    const auto = await open(context, origin, '');
    const measured = await waitForState(auto.page, (s) => s.graphics?.source === 'measured', 60000);
    const g = measured.state?.graphics;
    check(measured.ok && (g.measuredFrameMs > g.slowFrameMs) === (g.quality === 'low') &&
            g.shadows === (g.quality === 'high'),
          'look 1. the page starts at the quality its first frames sustain',
          g ? `${g.measuredFrameMs.toFixed(1)} ms a frame (slow above ${g.slowFrameMs}): ${g.quality}, shadows ${g.shadows}`
            : `graphics ${JSON.stringify(measured.state?.graphics)}`);
    await auto.page.close();

    // 2. and 3. The same start view at both levels.
    const shots = {};
    for (const quality of ['high', 'low']) {
      const { page, seen } = await open(context, origin, `&quality=${quality}`);
      const graphics = seen.state?.graphics;
      const drawing = quality === 'high' ? graphics?.shadows === true && graphics.samples > 1
                                         : graphics?.shadows === false && graphics.samples === 0;
      check(seen.ok && graphics?.source === 'address' && drawing,
            `look 2. ?quality=${quality} ${quality === 'high' ? 'draws' : 'leaves out'} shadows and multisampling`,
            `graphics ${JSON.stringify(graphics)}`);
      const probe = JSON.parse(await page.evaluate(() => Module.ccall('td_look_probe', 'string', [], [])));
      const png = await page.screenshot();
      if (quality === 'high') writeFileSync(join(buildDir, 'browser-look.png'), png);
      shots[quality] = { probe, colours: probe.shaded ? await coloursAt(page, png, [probe.shaded, probe.lit]) : null };
      await page.close();
    }
    // Both pages open on the same view: the probe's points fall on the same pixels.
    const { probe } = shots.high;
    const other = shots.low.probe;
    const samePlace = (a, b) => a && b && Math.hypot(a[0] - b[0], a[1] - b[1]) < 1.5;
    if (check(!!probe.shaded && samePlace(probe.shaded, other.shaded) && samePlace(probe.lit, other.lit),
              'look 3. the level has a standing object with open ground in its shadow and in the sun',
              `${JSON.stringify(probe)} at high, ${JSON.stringify(other)} at low`)) {
      const [highShaded, highLit] = shots.high.colours.map(brightness);
      const [lowShaded, lowLit] = shots.low.colours.map(brightness);
      check(highShaded < lowShaded * 0.85, `the ground in the shadow of ${probe.caster} is darker with shadows on`,
            `${highShaded.toFixed(3)} with shadows, ${lowShaded.toFixed(3)} without`);
      check(Math.abs(highLit - lowLit) < 0.04, 'the sunlit ground beside it is the same with shadows on and off',
            `${highLit.toFixed(3)} with shadows, ${lowLit.toFixed(3)} without`);
    }

    // 4. An address value that is no quality.
    const odd = await open(context, origin, '&quality=ultra');
    check(odd.seen.ok && odd.seen.state.graphics?.source !== 'address' &&
            odd.warnings.some((w) => w.includes('?quality=ultra') && w.includes('ignored')),
          'look 4. an unknown ?quality= is reported and ignored',
          `source ${odd.seen.state?.graphics?.source}; ${odd.warnings.filter((w) => w.includes('quality')).join(' | ')}`);
    await odd.page.close();
  } finally {
    await context.close();
  }
}
