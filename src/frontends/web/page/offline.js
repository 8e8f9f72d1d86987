// Play without the network: the site's worker (sw.js) keeps its files once
// the page has loaded. Browsers allow workers on secure pages only; without
// one the page runs as well, online.
export function keepForOffline() {
  if (!navigator.serviceWorker) return;
  const register = () => navigator.serviceWorker.register('sw.js')
    .catch((error) => console.warn(`veltribo: no offline copy: ${error.message}`));
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
