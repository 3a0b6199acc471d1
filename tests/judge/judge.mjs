// An engine's own Tiled parser (Excalibur's plugin, with its strict schema of the format) reads
// tilemap-tool's exports: every file must pass the schema and decode to the gids of its map.
//
//   node judge.mjs MAP EXPORT...
import fs from 'node:fs';
import { JSDOM } from 'jsdom';

// The plugin reads TMX with the DOM's XML parser; jsdom lends it one outside a browser.
const dom = new JSDOM('');
for (const name of ['window', 'document', 'navigator', 'DOMParser'])
  if (!(name in globalThis)) globalThis[name] = name === 'window' ? dom.window : dom.window[name];
const { TiledParser, TiledMap, Decoder } = await import('@excaliburjs/plugin-tiled');

const kSheetWidth = 480, kSheetHeight = 256;
const kFlagSuffixes = [' solid', ' flag1'];

// The editor's map text: width, height, layers, tile size, then each layer column by column.
function readMap(path) {
  const n = fs.readFileSync(path, 'utf8').trim().split(/\s+/).map(Number);
  const [width, height, layers, tileSize] = n;
  const cells = [];
  let at = 4;
  for (let k = 0; k < layers; ++k) {
    const layer = new Array(width * height);
    for (let x = 0; x < width; ++x)
      for (let y = 0; y < height; ++y, at += 3) layer[y * width + x] = n.slice(at, at + 3);
    cells.push(layer);
  }
  return { width, height, layers, tileSize, cells };
}

// The gids each exported layer must hold, by layer name.
function expectedLayers(map) {
  const ts = map.tileSize;
  const onSheet = Math.floor(kSheetWidth / ts) * Math.floor(kSheetHeight / ts);
  const want = new Map();
  map.cells.forEach((layer, k) => {
    want.set(`layer ${k}`, layer.map(([i]) => (i >= 0 && i < onSheet ? i + 1 : 0)));
    for (let f = 0; f < 2; ++f)
      if (layer.some((c) => c[1 + f]))
        want.set(`layer ${k}${kFlagSuffixes[f]}`, layer.map((c) => (c[1 + f] ? onSheet + 1 : 0)));
  });
  return { want, onSheet };
}

async function gidsOf(layer) {
  if (layer.encoding === 'base64') return Array.from(await Decoder.decode(layer.data, layer.compression));
  return Array.from(layer.data);
}

const [mapPath, ...exports] = process.argv.slice(2);
const map = readMap(mapPath);
const { want, onSheet } = expectedLayers(map);
const parser = new TiledParser();
let faults = 0;
const fault = (file, what) => { console.error(`${file}: ${what}`); ++faults; };
for (const file of exports) {
  const text = fs.readFileSync(file, 'utf8');
  let doc;
  try {
    doc = file.endsWith('.tmx') ? parser.parse(text) : JSON.parse(text);
  } catch (e) {
    fault(file, `not read: ${e.message}`);
    continue;
  }
  const checked = TiledMap.safeParse(doc);
  if (!checked.success) fault(file, `schema: ${JSON.stringify(checked.error.issues).slice(0, 400)}`);
  const sheet = doc.tilesets[0];
  if (sheet.tilecount !== onSheet ||
      sheet.imagewidth !== sheet.columns * map.tileSize ||
      sheet.imageheight !== Math.floor(kSheetHeight / map.tileSize) * map.tileSize)
    fault(file, `tileset of ${sheet.imagewidth}x${sheet.imageheight}, ${sheet.tilecount} tiles`);
  const names = doc.layers.map((l) => l.name);
  if (names.length !== want.size || names.some((n) => !want.has(n)))
    fault(file, `layers ${names.join(', ')}; want ${[...want.keys()].join(', ')}`);
  for (const layer of doc.layers) {
    const gids = await gidsOf(layer);
    const expected = want.get(layer.name) || [];
    const wrong = gids.findIndex((g, i) => g !== expected[i]);
    if (gids.length !== expected.length || wrong >= 0)
      fault(file, `${layer.name}: gid ${gids[wrong]} at ${wrong}, want ${expected[wrong]}`);
  }
}
console.log(`${exports.length} exports of ${mapPath}: ${faults ? faults + ' faults' : 'all read right'}`);
process.exit(faults ? 1 : 0);
