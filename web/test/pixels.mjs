// The screenshots' pixels: PNG files read with pngjs, and how much of a box is near a colour.
import pngjs from 'pngjs';

/** { width, height, channels, data }: four bytes (RGBA) a pixel, rows top to bottom. */
export function DecodePng(bytes) {
  const png = pngjs.PNG.sync.read(bytes);
  return { width: png.width, height: png.height, channels: 4, data: png.data };
}

/** Fraction of the pixels of `box` ({x, y, w, h}, top-left corner) within `tolerance` of `rgb` on every channel. */
export function CountPixels(image, box, rgb, tolerance) {
  const x0 = Math.max(0, Math.floor(box.x));
  const y0 = Math.max(0, Math.floor(box.y));
  const x1 = Math.min(image.width, Math.ceil(box.x + box.w));
  const y1 = Math.min(image.height, Math.ceil(box.y + box.h));
  let near = 0;
  let all = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const at = (y * image.width + x) * image.channels;
      ++all;
      if (Math.abs(image.data[at] - rgb[0]) <= tolerance && Math.abs(image.data[at + 1] - rgb[1]) <= tolerance &&
          Math.abs(image.data[at + 2] - rgb[2]) <= tolerance) {
        ++near;
      }
    }
  }
  return all === 0 ? 0 : near / all;
}
