// Paints the web app's icons as PNG files: node web/make-icons.mjs OUT_DIR
// A gate of the game's stone blue on dusk purple with a gold core, drawn from shapes at each size
// (no picture files kept), so the home screen and the install prompt have crisp icons.
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(size, pixel) {
  const rows = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) {
    rows[y * (size * 4 + 1)] = 0;  // no filter
    for (let x = 0; x < size; x++) {
      const [r, g, b, a] = pixel((x + 0.5) / size, (y + 0.5) / size);
      rows.set([r, g, b, a], y * (size * 4 + 1) + 1 + x * 4);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const mix = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * t));
// u, v from the top-left, 0..1. Everything fits inside the middle 80%, the safe zone of a
// maskable icon.
function icon(u, v) {
  const sky = mix([58, 40, 86], [22, 26, 40], v);
  const inRect = (x0, y0, x1, y1) => u >= x0 && u <= x1 && v >= y0 && v <= y1;
  const pillarL = inRect(0.27, 0.34, 0.37, 0.76), pillarR = inRect(0.63, 0.34, 0.73, 0.76);
  const lintel = inRect(0.22, 0.26, 0.78, 0.36);
  const ground = v > 0.76 && v < 0.82 && u > 0.16 && u < 0.84;
  const d = Math.hypot(u - 0.5, v - 0.6);
  if (d < 0.1) return [...mix([255, 226, 120], [240, 160, 40], d / 0.1), 255];
  if (d < 0.15) return [...mix([240, 170, 60], sky, (d - 0.1) / 0.05), 255];
  if (lintel || pillarL || pillarR) return [...mix([96, 130, 190], [70, 96, 150], v), 255];
  if (ground) return [214, 186, 130, 255];
  return [...sky, 255];
}

const out = process.argv[2] || '.';
mkdirSync(out, { recursive: true });
for (const [name, size] of [['icon-192.png', 192], ['icon-512.png', 512], ['apple-touch-icon.png', 180]])
  writeFileSync(join(out, name), png(size, icon));
