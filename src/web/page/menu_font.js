// SPDX-License-Identifier: MIT
// menu_font.js - the menu font: text widths to the desktop's pixel, and text drawn on a canvas.

// Qt lays text out with each glyph's advance cut to 1/64 pixel and kerning rounded to 1/64; the
// widths below add up the same way, so items get the desktop's widths to the pixel.
export const fontFamily = '"Zelvik Sans"';
const measurer = document.createElement('canvas').getContext('2d');
const widthCache = new Map();
const ligatures = new Set(['ff', 'fi', 'fl']);
function glyphWidth(text, bold) {
  const key = (bold ? 'b' : 'r') + text;
  let width = widthCache.get(key);
  if (width === undefined) {
    measurer.font = (bold ? 'bold ' : '') + '12px ' + fontFamily;
    width = measurer.measureText(text).width;
    widthCache.set(key, width);
  }
  return width;
}
function sixtyFourths(text, bold) {
  const chars = [...text];
  const glyphs = [];
  for (let i = 0; i < chars.length; ++i) {
    if (i + 1 < chars.length && ligatures.has(chars[i] + chars[i + 1])) { glyphs.push(chars[i] + chars[i + 1]); ++i; }
    else glyphs.push(chars[i]);
  }
  let total = 0;
  for (let i = 0; i < glyphs.length; ++i) {
    total += Math.floor(glyphWidth(glyphs[i], bold) * 64 + 1e-9);
    if (i + 1 < glyphs.length) {
      const pair = glyphWidth(glyphs[i] + glyphs[i + 1], bold) - glyphWidth(glyphs[i], bold) - glyphWidth(glyphs[i + 1], bold);
      total += Math.round(pair * 64);
    }
  }
  return total;
}
export const textAdvance = (text, bold) => Math.floor(sixtyFourths(text, bold) / 64 + 0.5);  // horizontalAdvance
export const textBounds = (text, bold) => Math.ceil(sixtyFourths(text, bold) / 64);          // boundingRect width
export const shownText = (caption) => caption.replace(/&(.?)/g, (m, c) => c);
export function accessKeyIndex(caption) {
  let shown = 0;
  for (let i = 0; i < caption.length; ++i) {
    if (caption[i] !== '&') { ++shown; continue; }
    if (caption[i + 1] === '&') { ++shown; ++i; continue; }
    if (i + 1 < caption.length) return shown;
  }
  return -1;
}
export const colourCss = (c) => `rgb(${c & 255},${(c >>> 8) & 255},${(c >>> 16) & 255})`;


export function drawText(context, x, y, text, bold, colour, clip) {
  context.save();
  context.beginPath();
  context.rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  context.clip();
  context.font = (bold ? 'bold ' : '') + '12px ' + fontFamily;
  context.fillStyle = colour;
  context.textBaseline = 'alphabetic';
  context.fillText(text, x, y + 11);  // the font's ascent is 11 pixels
  context.restore();
}
