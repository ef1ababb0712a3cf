// Hostile addresses and page scripts: the test hooks answer only to exactly `testhooks=1`, a
// scene named in a way that means nothing is refused with a message on the page, saved keys
// cannot be written through the game's exports, and a plain start logs no errors or warnings.
// Each export takes the page, the server's origin, the `check` of the browser test and a
// function that waits for the first frame (or the error) and says what the page showed.

// [address, whether td_test_end_level may end the level]
const hookCases = [
  ['?scene=Demo_Linear&testhooks=1', true],
  ['?scene=Demo_Linear&testhooks=1%00', false],
  ['?scene=Demo_Linear&testhooks=1&testhooks=0', false],
  ['?scene=Demo_Linear&testhooks=0&testhooks=1', false],
  ['?scene=Demo_Linear&testhooks=01', false],
  ['?scene=Demo_Linear&testhooks=true', false],
  ['?scene=Demo_Linear&testhooks=1%20', false],
];

// [address, part of the message the page shows]
const sceneCases = [
  ['?scene=Main%00x', 'the address must name one scene, without NUL bytes'],
  ['?scene=Main&scene=LevelSelect', 'the address must name one scene'],
  ['?scene=..%2Fscenes%2FMain', "unknown scene '../scenes/Main'"],
  ['?scene=%1B%5B31mRed', "unknown scene '\\x1b[31mRed'"],
  [`?scene=${'L'.repeat(300)}`, 'a scene name has at most 128 characters'],
];

export async function checkTestHookAddresses(page, origin, check, firstFrame) {
  for (const [address, allowed] of hookCases) {
    await page.goto(`${origin}/index.html${address}`);
    const start = await firstFrame(page);
    if (!check(start.stage !== 'error', `hooks ${address}: the level starts`, start.status)) continue;
    await page.waitForFunction(() => vornState()?.scene === 'Demo_Linear' && vornState().sceneFrames > 2);
    const ended = await page.evaluate(() => Module.ccall('td_test_end_level', 'number', [], []));
    check(ended === (allowed ? 1 : 0), `hooks ${address}: the test hook ${allowed ? 'ends' : 'cannot end'} the level`,
          `returned ${ended}`);
  }
}

export async function checkHostileSceneAddresses(page, origin, check, firstFrame) {
  for (const [address, message] of sceneCases) {
    await page.goto(`${origin}/index.html${address}`);
    const start = await firstFrame(page);
    check(start.stage === 'error' && start.status.includes(message),
          `scene ${address.slice(0, 40)}: refused with a message on the page`, `'${start.status}'`);
  }
}

export async function checkNoStoreWritesFromThePage(page, origin, check, firstFrame) {
  await page.goto(`${origin}/index.html?testhooks=1`);
  await firstFrame(page);
  const attempt = await page.evaluate(() => {
    try {
      Module.ccall('td_prefs_set_string', null, ['string', 'string'], ['lvl_Demo_Platform', 'UnLocked']);
      return 'called';
    } catch (e) {
      return `refused (${String(e).slice(0, 60)})`;
    }
  });
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('vorn.prefs')) || '{}');
  check(typeof await page.evaluate(() => Module._td_prefs_set_string) === 'undefined' &&
        attempt.startsWith('refused') && stored.lvl_Demo_Platform === undefined,
        'page scripts cannot write saved keys through the game', attempt);
}

// Messages of the browser itself, not of the game: the software GPU's notes on read-backs, and
// the audio context that waits for the first gesture (the game resumes it on the first touch).
const browserNoise = [/GL Driver Message/, /AudioContext was not allowed to start/];

// A fresh page on the main menu in a desktop window whose canvas is as large as the screen, the
// case that used to ask for full screen on every frame: nothing on the console but the game's
// own information, and the page reacts to a click.
export async function checkQuietStart(browser, origin, check, firstFrame) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, screen: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const noise = [];
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && !browserNoise.some((r) => r.test(m.text())))
      noise.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => noise.push(`pageerror: ${e}`));
  await page.goto(`${origin}/index.html`);
  const start = await firstFrame(page);
  await page.mouse.click(640, 360);
  await page.waitForTimeout(1000);
  const size = await page.evaluate(() => vornState()?.screen);
  check(start.stage !== 'error' && noise.length === 0, 'the page starts without errors or warnings on the console',
        noise.length ? `${noise.length} messages: ${noise.slice(0, 2).join(' | ')}` : `canvas ${size?.join('x')}`);
  await context.close();
}
