// The installed app's icons, drawn in the game's own look: the sky's gradient behind a stack of
// blocks in the course's colours, the player's cube on top (the hues of game/scene/SceneColors.cpp).
import zlib from 'node:zlib';

// HSV (0..1) to 8-bit sRGB.
function Hsv(h, s, v) {
  h = ((h % 1) + 1) % 1;
  const i = Math.floor(h * 6);
  const f = h * 6 - i;
  const p = v * (1 - s);
  const q = v * (1 - f * s);
  const t = v * (1 - (1 - f) * s);
  const [r, g, b] = [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][i % 6];
  return [r * 255, g * 255, b * 255];
}

function Shade([r, g, b], k) {
  const mix = k >= 1 ? (c) => c + (255 - c) * (k - 1) : (c) => c * k;
  return [mix(r), mix(g), mix(b)];
}

const kSkyTop = Hsv(0.58, 0.42, 0.88);
const kSkyBottom = Hsv(0.67, 0.22, 0.98);
const kPlayer = [0xff, 0x9f, 0x1c];

function SliderColour(index) {
  return Hsv(0.55 + index * 0.037, 0.52 + 0.08 * Math.sin(index * 0.45), 0.96);
}

// The convex faces of the picture on a unit square (y down), back to front.
function Faces() {
  const faces = [];
  // An isometric box: centre of its top face at (x, y), half width a, half depth a / 2, height h.
  const Box = (x, y, a, h, colour) => {
    const b = a / 2;
    faces.push({ points: [[x - a, y], [x, y + b], [x, y + b + h], [x - a, y + h]], colour: Shade(colour, 0.78) });
    faces.push({ points: [[x, y + b], [x + a, y], [x + a, y + h], [x, y + b + h]], colour: Shade(colour, 0.6) });
    faces.push({ points: [[x, y - b], [x + a, y], [x, y + b], [x - a, y]], colour: Shade(colour, 1.12) });
  };
  const slab = 0.085;
  const half = 0.25;
  const base = 0.69;
  for (let i = 0; i < 4; ++i) {
    Box(0.5, base - i * slab, half, slab, SliderColour(i));
  }
  // The block sliding in on top, a little off the stack.
  Box(0.5 + 0.045, base - 4 * slab + 0.0225, half, slab, SliderColour(4));
  // The player.
  Box(0.5 + 0.02, base - 5 * slab - 0.055, 0.085, 0.1, kPlayer);
  return faces;
}

function Inside(points, x, y) {
  let sign = 0;
  for (let i = 0; i < points.length; ++i) {
    const [x0, y0] = points[i];
    const [x1, y1] = points[(i + 1) % points.length];
    const cross = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    if (cross !== 0) {
      if (sign !== 0 && Math.sign(cross) !== sign) {
        return false;
      }
      sign = Math.sign(cross);
    }
  }
  return true;
}

// RGBA pixels of a `size` icon. `maskable`: the picture shrunk into the middle 80 % that every mask
// keeps, on a full square; otherwise a rounded square with clear corners.
function Draw(size, maskable) {
  const faces = Faces();
  const zoom = maskable ? 0.78 : 1.0;
  const radius = maskable ? 0 : 0.2;
  const pixels = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const u = (px + (sx + 0.5) / samples) / size;
          const v = (py + (sy + 0.5) / samples) / size;
          // Outside the rounded corners.
          const cx = Math.max(radius - u, 0, u - (1 - radius));
          const cy = Math.max(radius - v, 0, v - (1 - radius));
          if (radius > 0 && cx * cx + cy * cy > radius * radius) {
            continue;
          }
          const x = 0.5 + (u - 0.5) / zoom;
          const y = 0.5 + (v - 0.5) / zoom;
          let colour = kSkyTop.map((c, i) => c + (kSkyBottom[i] - c) * v);
          for (const face of faces) {
            if (Inside(face.points, x, y)) {
              colour = face.colour;
            }
          }
          r += colour[0];
          g += colour[1];
          b += colour[2];
          a += 255;
        }
      }
      const n = samples * samples;
      const at = (py * size + px) * 4;
      const cover = a / n;
      // Straight alpha: the colour of the covered samples only.
      const covered = a / 255 || 1;
      pixels[at] = Math.round(r / covered);
      pixels[at + 1] = Math.round(g / covered);
      pixels[at + 2] = Math.round(b / covered);
      pixels[at + 3] = Math.round(cover);
    }
  }
  return pixels;
}

function Crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) {
      crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
  }
  return ~crc >>> 0;
}

function Chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function EncodePng(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    rows[y * (size * 4 + 1)] = 0;
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Chunk('IHDR', header),
                        Chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), Chunk('IEND', Buffer.alloc(0))]);
}

/** The icons as { name, size, purpose, png }. */
export function AppIcons() {
  return [
    { name: 'icon-192.png', size: 192, purpose: 'any' },
    { name: 'icon-512.png', size: 512, purpose: 'any' },
    { name: 'icon-maskable-512.png', size: 512, purpose: 'maskable' },
  ].map((icon) => ({ ...icon, png: EncodePng(icon.size, Draw(icon.size, icon.purpose === 'maskable')) }));
}
