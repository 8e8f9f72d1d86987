// The sound file, live: Various.sfx as text. The game reads the file anew for
// every shot, so an edit written into the game's file system is heard on the
// next one; a malformed edit ends the game with its report, and the shipped
// file can then be restored. The text is UTF-8 (the shipped file is ASCII).
const asText = (bytes) => new TextDecoder().decode(bytes);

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
      if (shipped) textArea.value = asText(shipped);
      else textArea.disabled = true;
    },
    // The file as the game reads it ('' before the game is loaded).
    read: () => (vt ? asText(vt.FS.readFile(path)) : ''),
    // After a fault: restoring is offered when an edit may have caused it.
    offerRestore() { restoreButton.hidden = !this.edited; },
  };
  textArea.addEventListener('input', () => {
    if (!vt) return;
    // A text area keeps line feeds only; the file's lines end in CR LF.
    vt.FS.writeFile(path, new TextEncoder().encode(textArea.value.replace(/\r?\n/g, '\r\n')));
    panel.edited = true;
  });
  // Esc leaves the text, and the keys are the game's again.
  textArea.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    e.stopPropagation();
    textArea.blur();
  });
  restoreButton.addEventListener('click', () => {
    vt.FS.writeFile(path, shipped);
    textArea.value = asText(shipped);
    panel.edited = false;
    restoreButton.hidden = true;
  });
  return panel;
}
