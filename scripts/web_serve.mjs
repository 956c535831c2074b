// A small static server for the web site, on 127.0.0.1 only, with the types browsers insist on
// (.wasm as application/wasm, so it compiles while it downloads; the manifest's own type).
//
//   node scripts/web_serve.mjs SITE_DIR [PORT]     serves until stopped (PORT 8080 unless told)
// The browser tests import serveSite() and start one on a free port; log(status, url) hears
// every answer.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".css": "text/css; charset=utf-8",
};

// The file under `root` that `urlPath` names, or null when it would leave the folder.
function fileFor(root, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (name.includes("\0")) return null;
  if (name.endsWith("/")) name += "index.html";
  const full = path.resolve(root, "." + path.posix.normalize("/" + name));
  return full === root || full.startsWith(root + path.sep) ? full : null;
}

// Starts serving `dir`; resolves to { url, close() } once it listens.
export function serveSite(dir, { port = 0, host = "127.0.0.1", log = () => {} } = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    const file = fileFor(root, req.url || "/");
    fs.stat(file || "", (err, st) => {
      if (!file || err || !st.isFile()) {
        log(404, req.url);
        res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
        return;
      }
      // Always asked again, so a new build is seen at once (the service worker keeps the game
      // for offline play); an unchanged file is answered with 304 and no body.
      const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
      const headers = { "Cache-Control": "no-cache", ETag: tag, "X-Content-Type-Options": "nosniff" };
      if (req.headers["if-none-match"] === tag) {
        log(304, req.url);
        res.writeHead(304, headers).end();
        return;
      }
      log(200, req.url);
      res.writeHead(200, {
        ...headers,
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
      });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const { port: p } = server.address();
      resolve({
        url: `http://${host}:${p}/`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(() => done());
        }),
      });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = "8080"] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, "index.html")) || !/^[0-9]{1,5}$/.test(port)) {
    console.error("usage: node scripts/web_serve.mjs SITE_DIR [PORT]  (SITE_DIR holds index.html)");
    process.exit(2);
  }
  serveSite(dir, { port: Number(port), log: (st, url) => console.log(`${st} ${url}`) }).then(
    ({ url }) => console.log(`play-web: open ${url} (Ctrl-C stops the server)`),
    (err) => {
      console.error(`play-web: cannot serve on 127.0.0.1:${port}: ${err.message}`);
      process.exit(1);
    });
}
