// Writes the preloaded package: every asset file the game needs before its first frame, in one
// file the page fetches at once and writes into the game's file system under /assets. The sounds
// are left out (the page fetches them in packs while the game plays), and so are the READMEs of
// the art folder, which are for people.
// The package is "QBPK", the byte length of its index (4 bytes, little-endian), the index (JSON:
// [[path, size], ...] in the order of the bytes), then the files' bytes one after another.
// Usage: node web/pack-assets.mjs ASSETS_DIR OUT_FILE
import fs from "node:fs";
import path from "node:path";

const [assets, out] = process.argv.slice(2);
if (!assets || !out) {
  console.error("usage: node web/pack-assets.mjs ASSETS_DIR OUT_FILE");
  process.exit(2);
}
const LEFT_OUT = [/^sounds\//, /^art\/README\.md$/];

function walk(dir, found = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, found);
    else if (entry.isFile()) found.push(full);
  }
  return found;
}

const files = walk(assets)
  .map((full) => ({ full, name: path.relative(assets, full).split(path.sep).join("/") }))
  .filter(({ name }) => !LEFT_OUT.some((rule) => rule.test(name)));
const bodies = files.map(({ full }) => fs.readFileSync(full));
const index = Buffer.from(JSON.stringify(files.map(({ name }, i) => ["/assets/" + name, bodies[i].length])));
const head = Buffer.alloc(8);
head.write("QBPK", 0, "latin1");
head.writeUInt32LE(index.length, 4);
// Under another name first, so a stopped build leaves no cut-off package behind.
fs.writeFileSync(out + ".part", Buffer.concat([head, index, ...bodies]));
fs.renameSync(out + ".part", out);
