// A static HTTP server on 127.0.0.1 for the browser build, and for its tests. It serves one
// folder read-only; POST /results/NAME keeps the body under NAME in memory (the page's test mode
// hands its frames over that way). Run directly, it serves a folder on a given port:
//
//   node scripts/lib/web-server.mjs FOLDER [PORT]
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
};
const ANY_FREE_PORT = 0;

// Serves `root` on `port` of 127.0.0.1 (any free one by default). Resolves to { url, results,
// close }: results maps NAME to { width, height, pixels } for every POST /results/NAME.
export async function serve(root, port = ANY_FREE_PORT) {
  const results = new Map();
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    try {
      if (request.method === 'POST' && url.pathname.startsWith('/results/')) {
        const chunks = [];
        for await (const chunk of request) chunks.push(chunk);
        results.set(decodeURIComponent(url.pathname.slice('/results/'.length)), {
          width: Number(url.searchParams.get('width')),
          height: Number(url.searchParams.get('height')),
          pixels: Buffer.concat(chunks),
        });
        response.writeHead(200, { 'Content-Type': 'text/plain' }).end('stored');
        return;
      }
      const asked = decodeURIComponent(url.pathname);
      const file = path.join(root, path.normalize(asked.endsWith('/') ? asked + 'index.html' : asked));
      if (request.method !== 'GET' || !file.startsWith(path.resolve(root) + path.sep)) {
        response.writeHead(403).end();
        return;
      }
      const body = await readFile(file);
      const type = MIME_TYPES[path.extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length,
                                'Cache-Control': 'no-store' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    results,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port = '8000'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: web-server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(path.resolve(folder), Number(port));
  console.log(`Serving ${folder} on ${url}/ (Ctrl-C stops it)`);
}
