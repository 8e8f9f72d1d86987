// The palette indices of an 8-bit indexed, non-interlaced PNG (what the
// headless runner's --screenshot writes).
import { inflateSync } from 'node:zlib';

export function pngIndices(file) {
  let width = 0, height = 0;
  const idat = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 3 || data[12] !== 0) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const out = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const up = (x) => (y > 0 ? out[(y - 1) * width + x] : 0);
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? out[y * width + x - 1] : 0, b = up(x), c = x > 0 ? up(x - 1) : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`unknown PNG filter ${filter}`);
      }
      out[y * width + x] = (row[x] + p) & 0xff;
    }
  }
  return { width, height, indices: out };
}
