// A small static server for the web build: node web/serve.mjs DIR [--host H] [--port P].
// Serves .wasm as application/wasm so the browser compiles it while it downloads.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.ico': 'image/x-icon',
};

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
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(body);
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
