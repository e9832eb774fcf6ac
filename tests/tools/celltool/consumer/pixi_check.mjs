// A celltool sheet as a PixiJS game sees it: the sheet's JSON read by Pixi's own Spritesheet
// parser, each frame texture placed by a Pixi Sprite at a point, and the pixels it draws there
// compared with `celltool render` of the frame's cell with its origin on the same point.
//   node pixi_check.mjs CELLTOOL FILE.mxb WORK_DIR [SHEET.png SHEET.json]
// makes the sheet in WORK_DIR (or reads the given one). Exit status 0 when every frame matches.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

// Pixi's browser adapter asks for navigator while its modules load; Node 20 has none, and
// nothing here draws, so a bare one is enough to load the parser and the Sprite.
globalThis.navigator ??= { userAgent: 'node' };
const { Sprite, Spritesheet, Texture, TextureSource } = await import('pixi.js');
const { PNG } = (await import('pngjs')).default;

const [celltool, mxb, workDir, givenPng, givenJson] = process.argv.slice(2);
if (!workDir || (givenPng && !givenJson)) {
  console.error('usage: pixi_check.mjs CELLTOOL FILE.mxb WORK_DIR [SHEET.png SHEET.json]');
  process.exit(2);
}

const scratch = mkdtempSync(join(workDir, 'pixi-check-'));
let failures = 0;
function fail(message) {
  console.error(`pixi_check: ${message}`);
  failures++;
}

// The point every frame is placed at, away from 0 so that a sign error shows.
const P = { x: 1000, y: 700 };

// A Sprite's quad corner, exactly on a pixel when the anchor is right; null when it is not.
function onPixel(value) {
  const nearest = Math.round(value);
  return Math.abs(value - nearest) < 1e-6 ? nearest : null;
}

function readPng(path) {
  return PNG.sync.read(readFileSync(path));
}

// RGBA of (x, y) in a decoded PNG, or transparent outside it; every pixel of alpha 0 is the same.
function pixelAt(png, x, y) {
  if (x < 0 || y < 0 || x >= png.width || y >= png.height) return [0, 0, 0, 0];
  const i = (y * png.width + x) * 4;
  const p = [...png.data.subarray(i, i + 4)];
  return p[3] === 0 ? [0, 0, 0, 0] : p;
}

try {
  const sheetPng = givenPng ?? join(scratch, 'sheet.png');
  const sheetJson = givenJson ?? join(scratch, 'sheet.json');
  if (!givenPng) execFileSync(celltool, ['sheet', mxb, '-o', sheetPng, '--json', sheetJson]);
  const data = JSON.parse(readFileSync(sheetJson, 'utf8'));
  const sheet = readPng(sheetPng);

  // Pixi reads only the JSON and the texture's size: a plain source stands for the image.
  const source = new TextureSource({ width: sheet.width, height: sheet.height });
  const spritesheet = new Spritesheet(new Texture({ source }), data);
  const textures = await spritesheet.parse();
  const names = Object.keys(data.frames);
  if (names.length === 0) fail('the sheet has no frames');

  for (const name of names) {
    const texture = textures[name];
    if (!texture) {
      fail(`frame ${name}: Pixi made no texture`);
      continue;
    }
    if (texture.rotate !== 0) {
      fail(`frame ${name}: rotated frames are not checked`);
      continue;
    }
    const { frame } = texture;
    const sprite = new Sprite(texture);
    sprite.position.set(P.x, P.y);
    const quad = sprite.visualBounds;
    const left = onPixel(P.x + quad.minX), top = onPixel(P.y + quad.minY);
    if (left === null || top === null) {
      fail(`frame ${name}: Pixi draws it off the pixel grid, its corner at ` +
           `(${P.x + quad.minX}, ${P.y + quad.minY}) (anchor ${JSON.stringify(texture.defaultAnchor)})`);
      continue;
    }
    if (quad.maxX - quad.minX !== frame.width || quad.maxY - quad.minY !== frame.height) {
      fail(`frame ${name}: Pixi draws its ${frame.width} x ${frame.height} pixels scaled to ` +
           `${quad.maxX - quad.minX} x ${quad.maxY - quad.minY}`);
      continue;
    }

    const cell = data.frames[name].cell;
    const renderPng = join(scratch, `cell_${cell}.png`);
    const printed = execFileSync(celltool, ['render', mxb, String(cell), '-o', renderPng],
                                 { encoding: 'utf8' }).trim().split(/\s+/).map(Number);
    const render = readPng(renderPng);
    const renderLeft = P.x - printed[0], renderTop = P.y - printed[1];

    // Every pixel either picture covers.
    const x0 = Math.min(left, renderLeft), y0 = Math.min(top, renderTop);
    const x1 = Math.max(left + frame.width, renderLeft + render.width);
    const y1 = Math.max(top + frame.height, renderTop + render.height);
    let differing = 0, firstDifference = '';
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const inQuad = x >= left && x < left + frame.width && y >= top && y < top + frame.height;
        const drawn = inQuad ? pixelAt(sheet, frame.x + x - left, frame.y + y - top) : [0, 0, 0, 0];
        const wanted = pixelAt(render, x - renderLeft, y - renderTop);
        if (drawn.every((v, i) => v === wanted[i])) continue;
        if (differing++ === 0) {
          firstDifference = `first at (${x - P.x}, ${y - P.y}) from the origin: ` +
                            `Pixi draws ${drawn}, celltool render ${wanted}`;
        }
      }
    }
    if (differing > 0) {
      fail(`frame ${name} (cell ${cell}): ${differing} pixels differ, ${firstDifference}; ` +
           `anchor ${JSON.stringify(texture.defaultAnchor)}, render origin ${printed.join(' ')}`);
    }
  }
  // Pixi's animations are lists of the frames' textures: a name it cannot find gives a hole.
  for (const [animation, list] of Object.entries(spritesheet.animations)) {
    list.forEach((texture, i) => {
      if (!texture) fail(`animation ${animation}: entry ${i} names no frame`);
    });
  }
  if (failures === 0) console.log(`pixi_check: ${names.length} frames match celltool render`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
