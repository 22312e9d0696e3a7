// A static HTTP server on 127.0.0.1 for the browser build, and for its tests. It serves one
// folder read-only, to GET and HEAD, whatever the request line holds: a name it cannot read as a
// path gets 400, a folder asked for without its slash is sent to it, anything outside the folder
// is refused. Only the tests' own mode takes POST /results/NAME and keeps the body under NAME in
// memory (the page's test mode hands its frames over that way). Run directly, it serves a folder
// on a given port:
//
//   node scripts/lib/web-server.mjs FOLDER [PORT]
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
  '.ico': 'image/x-icon',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
};
const ANY_FREE_PORT = 0;
const MOST_RESULT_BYTES = 64 * 1024 * 1024;  // a frame of the test mode is at most 12 MB
const HIGHEST_PORT = 65535;

// The file or folder under `root` that `target` (the request line's target) names, or null when
// it names none: not a path, or one that leads outside.
function placeOf(root, target) {
  if (!target.startsWith('/')) return null;
  let asked;
  try {
    asked = decodeURIComponent(new URL(`http://host${target}`).pathname);
  } catch {
    return null;
  }
  const place = path.join(root, path.normalize(asked));
  return place === root || place.startsWith(root + path.sep) ? { place, asked } : null;
}

// Serves `root` on `port` of 127.0.0.1 (any free one by default); `testResults` turns on the
// tests' own POST /results/NAME. Resolves to { url, results, close }: results maps NAME to
// { width, height, pixels } for every such POST.
export async function serve(root, { port = ANY_FREE_PORT, testResults = false } = {}) {
  root = path.resolve(root);
  const results = new Map();
  const server = http.createServer(async (request, response) => {
    try {
      const target = request.url;
      if (testResults && request.method === 'POST' && target.startsWith('/results/')) {
        const url = new URL(`http://host${target}`);
        const chunks = [];
        let bytes = 0;
        for await (const chunk of request) {
          bytes += chunk.length;
          if (bytes > MOST_RESULT_BYTES) throw new Error('too large');
          chunks.push(chunk);
        }
        results.set(decodeURIComponent(url.pathname.slice('/results/'.length)), {
          width: Number(url.searchParams.get('width')),
          height: Number(url.searchParams.get('height')),
          pixels: Buffer.concat(chunks),
        });
        response.writeHead(200, { 'Content-Type': 'text/plain' }).end('stored');
        return;
      }
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      const found = placeOf(root, target);
      if (!found) {
        response.writeHead(400).end();
        return;
      }
      let file = found.place;
      if ((await stat(file)).isDirectory()) {
        if (!found.asked.endsWith('/')) {
          const [pathPart, query] = target.split(/\?(.*)/s);
          response.writeHead(301, { Location: `${pathPart}/${query ? `?${query}` : ''}` }).end();
          return;
        }
        file = path.join(file, 'index.html');
      }
      const body = await readFile(file);
      const type = MIME_TYPES[path.extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length,
                                'Cache-Control': 'no-store' });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    results,
    // Closing waits for every connection to end, and a browser may hold an idle one open for
    // minutes after its page has gone: they are ended here.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, portText = '8000', ...rest] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || rest.length > 0) {
    console.error('web-server.mjs: usage: web-server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  if (!/^\d+$/.test(portText) || port < 1 || port > HIGHEST_PORT) {
    console.error(`web-server.mjs: no port "${portText}": a port is a number from 1 to` +
                  ` ${HIGHEST_PORT}`);
    process.exit(2);
  }
  try {
    const { url } = await serve(folder, { port });
    console.log(`Serving ${folder} on ${url}/ (Ctrl-C stops it)`);
  } catch (error) {
    const why = error.code === 'EADDRINUSE' ? 'it is in use' : error.code === 'EACCES'
      ? 'this user may not use it' : error.message;
    console.error(`web-server.mjs: cannot serve on port ${port}: ${why}`);
    process.exit(1);
  }
}
