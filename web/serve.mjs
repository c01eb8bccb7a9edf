// Serves a folder as static files on 127.0.0.1: `node web/serve.mjs build-web [PORT]`.
// Port 0 picks a free one; the first line printed is the address. Files go out compressed, and
// with a validator, as any real host would send them: FILE.br, written by the build beside FILE,
// to a browser that takes Brotli, else FILE gzipped; a browser checking a file it holds gets a
// short "not modified" while the file is unchanged.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".json": "application/json", ".svg": "image/svg+xml",
  ".ogg": "audio/ogg" };

// A compressed copy is used only when it was written after the file it stands for.
function isFresh(packed, stat) {
  try {
    return fs.statSync(packed).mtimeMs >= stat.mtimeMs;
  } catch {
    return false;
  }
}

// `server.bytesSent` counts the bytes of every response body, for the start-up benchmark.
export function serve(root, port = 0) {
  root = path.resolve(root);
  const gzipped = new Map();  // file -> { tag, body }, compressed once per version of the file
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    fs.stat(file, (statErr, stat) => {
      if (statErr || !stat.isFile()) { res.writeHead(404).end(); return; }
      const accepts = req.headers["accept-encoding"] || "";
      const brotli = /\bbr\b/.test(accepts) && isFresh(file + ".br", stat);
      const gzip = !brotli && /\bgzip\b/.test(accepts);
      const coding = brotli ? "-br" : gzip ? "-gz" : "";
      const tag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}${coding}"`;
      const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                        "Cache-Control": "no-cache", "ETag": tag, "Vary": "Accept-Encoding" };
      if (req.headers["if-none-match"] === tag) { res.writeHead(304, headers).end(); return; }
      fs.readFile(brotli ? file + ".br" : file, (err, body) => {
        if (err) { res.writeHead(404).end(); return; }
        if (brotli) {
          headers["Content-Encoding"] = "br";
        } else if (gzip) {
          const kept = gzipped.get(file);
          if (kept && kept.tag === tag) {
            body = kept.body;
          } else {
            body = zlib.gzipSync(body, { level: 6 });
            gzipped.set(file, { tag, body });
          }
          headers["Content-Encoding"] = "gzip";
        }
        server.bytesSent += body.length;
        res.writeHead(200, headers);
        res.end(body);
      });
    });
  });
  server.bytesSent = 0;
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || "build-web", Number(process.argv[3] || 8080));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
