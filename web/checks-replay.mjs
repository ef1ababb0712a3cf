// The run kept across a reload: a level is played (a tower built, then paused, which saves), the
// page is reloaded, the main menu offers Resume, and resuming gives back the towers and the
// resources the level had, handed back paused. Leaving the page saves a running level too.
// Called from browser-test.mjs with its helpers; independent of the page's size.
const saveKey = 'Vorn_Run';
const savedRun = (page) => page.evaluate((key) => JSON.parse(window.localStorage.getItem('vorn.prefs') || '{}')[key] || '', saveKey);

export async function checkResume(page, origin, h) {
  const { check, must, state, waitForState, tapAt, tapButton, loadScene, waitForFirstFrame, centre } = h;
  await page.evaluate(() => window.localStorage.clear());
  await page.goto(`${origin}/index.html`);
  must((await waitForFirstFrame(page)).stage !== 'error', '9. the game starts for the resume check');
  await loadScene(page, 'Main', 'the main menu opens');
  // A fresh install's Continue is its first level.
  must(await tapButton(page, 'ButtonContinue'), 'the main menu has a tappable Continue button');
  await loadScene(page, 'Demo_Linear', 'a tap on Continue starts Demo_Linear');
  const nodes = await waitForState(page, (s) => s.buildNodes.length > 0 && s.run?.mode === 'recording', 10000);
  must(nodes.ok, 'the level is recorded as it is played', `run ${JSON.stringify(nodes.state?.run)}`);
  await tapAt(page, nodes.state.buildNodes[0].screen);
  const bar = await waitForState(page, (s) => s.buildButtons.some((b) => b.active && b.tappable && b.interactable), 5000);
  must(bar.ok, 'a tap on a build node opens the build buttons');
  // A finger's first tap on a build button shows its card; the second builds.
  const build = centre(bar.state.buildButtons.find((b) => b.active && b.tappable && b.interactable).rect);
  await tapAt(page, build);
  await waitForState(page, (s) => s.screens?.card, 3000);
  await tapAt(page, build);
  must((await waitForState(page, (s) => s.towers === 1, 5000)).ok, 'a tower is built');
  await page.waitForTimeout(500);
  must(await tapButton(page, 'ButtonPause'), 'the HUD has a tappable pause button');
  const paused = await waitForState(page, (s) => s.run.paused, 3000);
  must(paused.ok, 'the pause button pauses the game');
  const before = paused.state;
  check((await savedRun(page)).includes('"build"'), 'a pause saves the run with its build');

  await page.reload();
  must((await waitForFirstFrame(page)).stage !== 'error', 'the game starts again after the reload');
  await loadScene(page, 'Main', 'the main menu opens after the reload');
  must(await tapButton(page, 'ButtonResume'), 'the main menu offers Resume for the saved run');
  const resumed = await waitForState(page, (s) => s.scene === 'Demo_Linear' && s.run?.mode === 'recording', 15000);
  must(resumed.ok, 'Resume loads the level and catches up with the run', `run ${JSON.stringify(resumed.state?.run)}`);
  const after = resumed.state;
  check(after.towers === before.towers && JSON.stringify(after.rsc) === JSON.stringify(before.rsc),
        'resuming gives back the towers and resources',
        `${before.towers} towers, resources ${before.rsc.join('/')} before; ${after.towers}, ${after.rsc.join('/')} after`);
  check(after.run.paused && after.run.frames >= before.run.frames, 'the resumed run is handed back paused, where it was',
        `paused ${after.run.paused}, frames ${before.run.frames} before, ${after.run.frames} after`);

  // Back in play, leaving the page (hidden, closed) saves the running level.
  must(await tapButton(page, 'ButtonResume'), 'the pause screen\'s Resume goes on playing');
  await waitForState(page, (s) => !s.run.paused && s.run.frames > after.run.frames + 30, 5000);
  const older = await savedRun(page);
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  const newer = await savedRun(page);
  check(newer !== older && newer.length > older.length, 'leaving the page saves the running level',
        `${older.length} characters saved before, ${newer.length} after`);
}
