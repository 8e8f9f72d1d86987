// A key script's bytes as the module reads them: never decoded as text
// (its reader says what is wrong with them, as on the desktop), and read no
// further than one byte past the most a key script may hold, which the
// module then refuses with the desktop's words. A huge one never fills the
// memory, nor plays as nothing, as a text past the browser's longest string
// would.
import { kKeyScript } from './facts.js';

// The first bytes of `stream`, up to one past the limit; `got(n)` hears of
// each piece (n bytes so far).
export async function readAtMost(stream, got = () => {}) {
  const most = kKeyScript.maxBytes + 1;
  const reader = stream.getReader();
  const pieces = [];
  let total = 0;
  while (total < most) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    total += value.length;
    got(total);
  }
  if (total >= most) reader.cancel().catch(() => {});
  const bytes = new Uint8Array(Math.min(total, most));
  let at = 0;
  for (const piece of pieces) {
    const part = piece.subarray(0, bytes.length - at);
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
