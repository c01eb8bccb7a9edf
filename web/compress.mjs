// Writes FILE.br beside each given file, compressed once at the build with Brotli's strongest
// setting: a host sends it to every browser that takes Brotli (all of today's), a quarter fewer
// bytes than gzip for the wasm and half for the preloaded package, and too slow to compress per
// request. A FILE.br newer than FILE is kept.
// Usage: node web/compress.mjs FILE...
import fs from "node:fs";
import zlib from "node:zlib";

const { BROTLI_PARAM_QUALITY, BROTLI_PARAM_LGWIN, BROTLI_PARAM_SIZE_HINT, BROTLI_MAX_QUALITY,
  BROTLI_MAX_WINDOW_BITS } = zlib.constants;

await Promise.all(process.argv.slice(2).map(async (file) => {
  const target = file + ".br";
  const source = fs.statSync(file);
  if (fs.existsSync(target) && fs.statSync(target).mtimeMs >= source.mtimeMs) return;
  const body = await fs.promises.readFile(file);
  const packed = await new Promise((resolve, reject) => zlib.brotliCompress(body, {
    params: { [BROTLI_PARAM_QUALITY]: BROTLI_MAX_QUALITY, [BROTLI_PARAM_LGWIN]: BROTLI_MAX_WINDOW_BITS,
              [BROTLI_PARAM_SIZE_HINT]: body.length },
  }, (err, out) => (err ? reject(err) : resolve(out))));
  // Written under another name first, so a stopped build leaves no cut-off file behind.
  await fs.promises.writeFile(target + ".part", packed);
  await fs.promises.rename(target + ".part", target);
}));
