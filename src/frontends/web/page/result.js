// The outcome for tests: a run given frames= ends by appending
// <pre id="veltribo-result"> holding one JSON object (status, report, the
// final screen's palette indices in hex, the last trace line, with record=1
// the keys read). A test waits for that element to appear.
import { kPointer, kScreen, kText } from './facts.js';

export function testResult(wanted) {
  const publish = (result) => {
    if (!wanted) return;
    const pre = document.createElement('pre');
    pre.id = 'veltribo-result';
    pre.hidden = true;
    pre.textContent = JSON.stringify(result);
    document.getElementById('veltribo-result')?.remove();
    document.body.appendChild(pre);
  };
  return {
    publish,
    // The run's outcome as the session `game` has it, and with record=1
    // the keys the game read (`record`, a key script).
    publishRun(game, status, report, record) {
      const at = game.pointer(kPointer.screen);
      const screen = at ? game.vt.HEAPU8.subarray(at, at + kScreen.width * kScreen.height) : [];
      let hex = '';
      for (let i = 0; i < screen.length; ++i) hex += (screen[i] < 16 ? '0' : '') + screen[i].toString(16);
      publish({ status, report, screen: hex, state: game.text(kText.state), record });
    },
  };
}
