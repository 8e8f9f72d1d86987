// Flights to keep and share: the keys a flight's game read, as the desktop's
// --record writes them (a key script, which --keys replays), saved as a file
// or packed into a link: the script deflated into the address's fragment
// (#flight=), which never reaches a server.
const kPrefix = '#flight=';

async function piped(bytes, transform) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(transform)).arrayBuffer());
}
const toBase64Url = (bytes) => {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};
const fromBase64Url = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));

// The page's address replaying `script` (null: this browser cannot pack one).
export async function flightLink(script) {
  if (!window.CompressionStream) return null;
  const packed = await piped(new TextEncoder().encode(script), new CompressionStream('deflate-raw'));
  return `${location.origin}${location.pathname}${kPrefix}${toBase64Url(packed)}`;
}

// The key script of a link's fragment `hash`; null for none. A link cut
// short or mangled is refused with its reason.
export async function flightFromLink(hash) {
  if (!hash.startsWith(kPrefix)) return null;
  try {
    const packed = fromBase64Url(decodeURIComponent(hash.slice(kPrefix.length)));
    return new TextDecoder('utf-8', { fatal: true }).decode(await piped(packed, new DecompressionStream('deflate-raw')));
  } catch {
    throw new Error('the flight in this link is damaged (cut short?): it cannot be replayed');
  }
}

// A download of `script` as veltribo-flight.keys.
export function saveFlight(script) {
  const link = document.createElement('a');
  link.download = 'veltribo-flight.keys';
  link.href = URL.createObjectURL(new Blob([script], { type: 'text/plain' }));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
