// A small static server for the web build: node web/serve.mjs DIR [--host H] [--port P].
// Serves .wasm as application/wasm so the browser compiles it while it downloads, gzips what
// compresses (as any web host does, so a phone downloads what the browser test measures), and
// answers a browser's revalidation with 304 when the file is unchanged.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon',
};
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest']);
// Compressed copies by file, kept while the file is unchanged.
const zipped = new Map();

async function body(file, info, gzip) {
  if (!gzip) return readFile(file);
  const key = `${file}:${info.mtimeMs}:${info.size}`;
  if (!zipped.has(key)) zipped.set(key, gzipSync(await readFile(file), { level: 9 }));
  return zipped.get(key);
}

export function serve(dir, { host = '127.0.0.1', port = 0 } = {}) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      // Browsers ask for an icon whatever the page says; there is none.
      if (path === '/favicon.ico') { res.writeHead(204); res.end(); return; }
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const info = await stat(file);
      const etag = '"' + createHash('sha1').update(`${info.mtimeMs}:${info.size}`).digest('hex').slice(0, 16) + '"';
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'ETag': etag, 'Vary': 'Accept-Encoding' };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      const gzip = compressible.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (gzip) headers['Content-Encoding'] = 'gzip';
      const data = await body(file, info, gzip);
      headers['Content-Length'] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : data);
    } catch (e) {
      if (process.env.TD_SERVE_LOG) console.error(`serve: ${req.url}: ${e.code}`);
      res.writeHead(e.code === 'ENOENT' || e.code === 'EISDIR' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end(e.code === 'ENOENT' ? 'not found\n' : 'error\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
  const dir = args[0] && !args[0].startsWith('--') ? args[0] : '.';
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  serve(dir, { host, port }).then((server) => {
    console.log(`td: serving ${resolve(dir)} on http://${host}:${server.address().port}/  (Ctrl+C stops)`);
  }, (e) => { console.error(`td: cannot serve on ${host}:${port}: ${e.message}`); process.exit(1); });
}
