// The game's state as its page reports it, for the browser test and its check modules.
export const state = (page) => page.evaluate(() => window.vornState && vornState());

// Polls the game's state until `want` holds for it; returns the last state seen, so a failure
// can say what the game showed instead.
export async function waitForState(page, want, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await state(page).catch(() => null);
    if (last && want(last)) return { ok: true, state: last };
    if (Date.now() > end) return { ok: false, state: last };
    await page.waitForTimeout(50);
  }
}
