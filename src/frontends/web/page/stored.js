// What the page keeps for the next visit in the browser's localStorage
// (whole pixels, the volume, the screenshots' number...). A browser that
// refuses the storage (some private windows) keeps nothing: the page then
// starts each visit as the first.
export function stored(key) {
  try { return localStorage.getItem(key); } catch { return null; }
}
export function store(key, value) {
  try { localStorage.setItem(key, String(value)); } catch { /* not kept */ }
}
export function forget(key) {
  try { localStorage.removeItem(key); } catch { /* nothing kept */ }
}
