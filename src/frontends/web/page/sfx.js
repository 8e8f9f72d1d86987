// The sound file, live: Various.sfx as text. The game reads the file anew for
// every shot, so an edit written into the game's file system is heard on the
// next one; a malformed edit ends the game with its report, and the shipped
// file can then be restored.
const latin1 = (bytes) => String.fromCharCode(...bytes);

export function soundFile(textArea, restoreButton) {
  let vt = null;
  let path = null;
  let shipped = null;
  const panel = {
    edited: false,
    // The game's module `module`, and the file's `path` there and shipped
    // `bytes` (null: the site has none).
    attach(module, { path: at, bytes }) {
      vt = module;
      path = at;
      shipped = bytes;
      if (shipped) textArea.value = latin1(shipped);
      else textArea.disabled = true;
    },
    // After a fault: restoring is offered when an edit may have caused it.
    offerRestore() { restoreButton.hidden = !this.edited; },
  };
  textArea.addEventListener('input', () => {
    if (!vt) return;
    // A text area keeps line feeds only; the file's lines end in CR LF.
    const text = textArea.value.replace(/\r?\n/g, '\r\n');
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    vt.FS.writeFile(path, bytes);
    panel.edited = true;
  });
  restoreButton.addEventListener('click', () => {
    vt.FS.writeFile(path, shipped);
    textArea.value = latin1(shipped);
    panel.edited = false;
    restoreButton.hidden = true;
  });
  return panel;
}
