// The bar over the game and the window's comforts it offers: fullscreen (F11,
// Alt+Enter), a numbered screenshot of the game's canvas (F12), the card of
// the controls (F1) and the sound file's panel.
const $ = (id) => document.getElementById(id);

// `canvas` the game's; `toggleCard()` shows or hides the card of the controls
// (once the game is loaded).
export function pageBar(canvas, toggleCard) {
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen?.().catch(() => {});
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);

  let screenshotNumber = 0;
  function saveScreenshot() {
    const link = document.createElement('a');
    link.download = `veltribo-${String(++screenshotNumber).padStart(4, '0')}.png`;
    link.href = canvas.toDataURL('image/png');
    link.click();
  }

  $('show-controls').addEventListener('click', () => {
    toggleCard();
    $('show-controls').blur();
  });
  $('show-sfx').addEventListener('click', () => {
    const show = $('sfx').hidden;
    $('sfx').hidden = !show;
    $('show-sfx').setAttribute('aria-expanded', String(show));
    $('show-sfx').blur();
  });

  return {
    toggleFullscreen,
    saveScreenshot,
    setSoundText(text) { $('sound').textContent = text; },
  };
}
