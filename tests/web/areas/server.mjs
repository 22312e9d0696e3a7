// The project's own server (scripts/lib/web-server.mjs, as scripts/serve-web.sh runs it, in a
// process of its own): it lives through request lines that are no path (`//`, `//[`, a broken
// escape, a bare `*`), answers HEAD as GET without the body, sends a folder asked for without its
// slash to it, keeps to its folder, takes no POST outside the tests' mode, and says one line for
// a port it cannot have.
import { spawn, spawnSync } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { check, sleep } from '../harness.mjs';

const SERVER = path.join(path.dirname(fileURLToPath(import.meta.url)),
                         '../../../scripts/lib/web-server.mjs');
const STARTED_WITHIN_MS = 5000;

// Sends one raw request and resolves to the response's status line and headers, or null when the
// connection was closed without one.
function rawRequest(port, requestLine, headers = '') {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write(`${requestLine}\r\nHost: 127.0.0.1\r\nConnection: close\r\n${headers}\r\n`);
    });
    let answer = '';
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('error', () => resolve(null));
    socket.on('close', () => {
      if (!answer) return resolve(null);
      const [head, body] = answer.split('\r\n\r\n');
      const [status, ...lines] = head.split('\r\n');
      resolve({ status: Number(status.split(' ')[1]), body,
                headers: Object.fromEntries(lines.map((l) => {
                  const at = l.indexOf(':');
                  return [l.slice(0, at).toLowerCase(), l.slice(at + 1).trim()];
                })) });
    });
  });
}

// The server on a free port over `folder`: resolves to { port, process }.
async function startServer(folder) {
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const child = spawn(process.execPath, [SERVER, folder, String(port)], { stdio: 'ignore' });
  const deadline = Date.now() + STARTED_WITHIN_MS;
  while (Date.now() < deadline && !await rawRequest(port, 'HEAD / HTTP/1.1')) await sleep(100);
  return { port, child };
}

// Each request line, with the status it must get; the server must answer every one and still
// serve the page after.
const REQUESTS = [
  { line: 'GET // HTTP/1.1', status: [200, 404] },
  { line: 'GET //[ HTTP/1.1', status: [400, 404] },
  { line: 'GET /%E0%A4%A HTTP/1.1', status: [400] },
  { line: 'OPTIONS * HTTP/1.1', status: [405] },
  { line: 'GET /../../../etc/passwd HTTP/1.1', status: [404] },
  { line: 'GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1', status: [400, 404] },
  { line: 'POST /results/frame HTTP/1.1', headers: 'Content-Length: 4\r\n', status: [405] },
];

export async function run(context) {
  const { port, child } = await startServer(context.pageFolder);
  try {
    for (const r of REQUESTS) {
      const answer = await rawRequest(port, r.line, r.headers);
      const after = await rawRequest(port, 'GET / HTTP/1.1');
      check(answer !== null && r.status.includes(answer.status) && after?.status === 200,
            `server: "${r.line}" gets ${answer?.status ?? 'no answer'}, and the page is still` +
            ` served (${after?.status ?? 'no answer'})`);
    }
    const head = await rawRequest(port, 'HEAD /demo.wasm HTTP/1.1');
    const get = await rawRequest(port, 'GET /index.html HTTP/1.1');
    check(head?.status === 200 && Number(head.headers['content-length']) > 0 && !head.body &&
          get?.status === 200 && /<html/.test(get.body),
          `server: HEAD gets 200 with the length and no body (${head?.status},` +
          ` ${head?.headers['content-length']} bytes), GET the page`);
  } finally {
    child.kill();
  }
  const folderServer = await startServer(path.dirname(context.pageFolder));
  try {
    const name = path.basename(context.pageFolder);
    const redirect = await rawRequest(folderServer.port, `GET /${name}?x=1 HTTP/1.1`);
    check(redirect?.status === 301 && redirect.headers.location === `/${name}/?x=1`,
          `server: a folder without its slash is sent to it (${redirect?.status} to` +
          ` ${redirect?.headers.location})`);
  } finally {
    folderServer.child.kill();
  }
  const busy = await startServer(context.pageFolder);
  try {
    for (const [what, port] of [['busy', String(busy.port)], ['bad', '80x'], ['bad', '70000']]) {
      const second = spawnSync(process.execPath, [SERVER, context.pageFolder, port],
                               { encoding: 'utf8', timeout: STARTED_WITHIN_MS });
      const lines = second.stderr.trim().split('\n');
      check(second.status !== 0 && lines.length === 1 && /port/.test(lines[0]),
            `server: a ${what} port (${port}) gets one line and a failure status` +
            ` (${second.status}: "${lines[0]}")`);
    }
  } finally {
    busy.child.kill();
  }
}
