// Flights to keep and share: the keys a flight's game read, as the desktop's
// --record writes them (a key script, which --keys replays), saved as a file
// or packed into a link: the script deflated into the address's fragment
// (#flight=), which never reaches a server.
import { readAtMost } from './bounded.js';

const kPrefix = '#flight=';
// What the game's reasons call a link's key script.
export const kLinkName = 'the flight in this link';

const toBase64Url = (bytes) => {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};
const fromBase64Url = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
const stream = (bytes, transform) => new Blob([bytes]).stream().pipeThrough(transform);

// The page's address replaying `script` (null: this browser cannot pack one).
export async function flightLink(script) {
  if (!window.CompressionStream) return null;
  const packed = new Uint8Array(await new Response(stream(new TextEncoder().encode(script),
    new CompressionStream('deflate-raw'))).arrayBuffer());
  return `${location.origin}${location.pathname}${kPrefix}${toBase64Url(packed)}`;
}

// Whether the fragment `hash` holds a flight.
export const hasFlight = (hash) => hash.startsWith(kPrefix);

// The key script's bytes in the fragment `hash`, inflated piece by piece no
// further than a key script may go. A link cut short or mangled is refused
// with its reason.
export async function flightFromLink(hash) {
  try {
    const packed = fromBase64Url(decodeURIComponent(hash.slice(kPrefix.length)));
    return await readAtMost(stream(packed, new DecompressionStream('deflate-raw')));
  } catch {
    throw new Error(`${kLinkName} is damaged (cut short?): it cannot be replayed`);
  }
}

// A download of `script` as `name`.
export function saveFlight(script, name = 'veltribo-flight.keys') {
  const link = document.createElement('a');
  link.download = name;
  link.href = URL.createObjectURL(new Blob([script], { type: 'text/plain' }));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
