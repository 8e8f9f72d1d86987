// Key to sound in the page, as a player meets it: the first key starts the
// sound, then `shots` shots a quarter of a second and more apart (the energy
// back, the keys off the frame beat). Returns the worklet's onsets,
// {rendered, heard} in ms from each key (window.veltribo.soundLatenciesMs).
export async function shotOnsets(page, shots) {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('sound').textContent === '');
  for (let i = 0; i < shots; ++i) {
    await new Promise((ok) => setTimeout(ok, 250 + 37 * (i % 7)));
    await page.keyboard.press('ArrowDown');
  }
  await new Promise((ok) => setTimeout(ok, 300));
  return page.evaluate(() => window.veltribo.soundLatenciesMs);
}
