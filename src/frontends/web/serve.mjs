// Serves the site on 127.0.0.1: node serve.mjs SITE [PORT] [--mount /PREFIX=DIR]... [--hide PATH]...
//   [--answer PATH=STATUS]... [--hang PATH]... [--endless PATH]... [--delay PATH=MS]... [--max-age S]
// PORT 0 picks a free one. The address is printed on the first line of output.
// --mount serves another folder under a prefix (the tests' key scripts);
// --hide answers 404 for a path, as for a file the site lacks; --answer
// answers a path with that HTTP status and no file, as a failing server
// does; --hang never answers a path; --endless answers it with empty lines
// that never end, until the asker stops reading; --delay answers it MS
// milliseconds late;
// --max-age lets the browser keep each file S seconds without asking, as
// many servers do (by default it asks every time).
// As a static server does, each file carries its validators (ETag, from
// its bytes, and Last-Modified), so that asking again costs a 304, and goes
// gzipped to a browser that takes it, but for the pictures, which are.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve } from 'node:path';

const args = process.argv.slice(2);
const mounts = [];
const hidden = new Set();
const answers = new Map();
const hung = new Set();
const endless = new Set();
const delays = new Map();
const plain = [];
let cacheControl = 'no-cache';
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--mount') {
    const [prefix, dir] = args[++i].split('=');
    mounts.push([prefix.replace(/\/$/, '') + '/', resolve(dir)]);
  } else if (args[i] === '--hide') {
    hidden.add('/' + args[++i].replace(/^\//, ''));
  } else if (args[i] === '--answer') {
    const [path, status] = args[++i].split('=');
    answers.set('/' + path.replace(/^\//, ''), Number(status));
  } else if (args[i] === '--hang') {
    hung.add('/' + args[++i].replace(/^\//, ''));
  } else if (args[i] === '--delay') {
    const [path, ms] = args[++i].split('=');
    delays.set('/' + path.replace(/^\//, ''), Number(ms));
  } else if (args[i] === '--endless') {
    endless.add('/' + args[++i].replace(/^\//, ''));
  } else if (args[i] === '--max-age') {
    cacheControl = `max-age=${Number(args[++i])}`;
  } else {
    plain.push(args[i]);
  }
}
const [site, port = '8070'] = plain;
if (!site) {
  console.error('usage: node serve.mjs SITE [PORT] [--mount /PREFIX=DIR]... [--hide PATH]... '
    + '[--answer PATH=STATUS]... [--hang PATH]... [--endless PATH]... [--delay PATH=MS]... [--max-age S]');
  process.exit(2);
}
if (!/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) {
  console.error(`serve.mjs: the port must be a whole number from 0 to 65535, not '${port}'`);
  process.exit(2);
}
mounts.push(['/', resolve(site)]);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

const packed = new Set(['.png']);

// The bytes, tag and gzipped form of a file, made again only when it changes.
const known = new Map();
async function fileOf(file) {
  const { mtimeMs, size } = await stat(file);
  const had = known.get(file);
  if (had && had.mtimeMs === mtimeMs && had.size === size) return had;
  const body = await readFile(file);
  const tag = createHash('sha256').update(body).digest('base64url').slice(0, 22);
  const made = { mtimeMs, size, body, tag, modified: new Date(mtimeMs).toUTCString(), gzipped: null };
  known.set(file, made);
  return made;
}

// If-None-Match names the file's tag (either encoding's), or, without it,
// If-Modified-Since is no older than the file (to the second, as HTTP dates go).
function unchanged(request, file) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.trim() === '*' || match.split(',').some((t) => t.trim().replace(/^W\//, '').replace(/-gz"$/, '"') === `"${file.tag}"`);
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Math.floor(file.mtimeMs / 1000) * 1000 <= since;
}

function takesGzip(request) {
  return (request.headers['accept-encoding'] ?? '').split(',').some((e) => {
    const [name, ...params] = e.trim().split(';');
    const q = params.find((p) => p.trim().startsWith('q='));
    return (name === 'gzip' || name === '*') && (q === undefined || Number(q.trim().slice(2)) > 0);
  });
}

// A request the server cannot make sense of is answered, never the end of it.
const server = createServer((request, response) => {
  answer(request, response).catch(() => {
    if (!response.headersSent) response.writeHead(500);
    response.end();
  });
});

async function answer(request, response) {
  let path;
  try {
    // A malformed escape (/%, /%E0%A4%A) or address (http://[x/) is the asker's fault.
    path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch {
    response.writeHead(400).end('bad request\n');
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  path = normalize(path);
  if (hung.has(path)) return;
  if (delays.has(path)) await new Promise((ok) => setTimeout(ok, delays.get(path)));
  if (endless.has(path)) {
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': cacheControl });
    const lines = Buffer.alloc(1 << 20, '\n');
    const more = () => { while (!response.destroyed && response.write(lines)); };
    response.on('drain', more);
    more();
    return;
  }
  if (answers.has(path)) {
    response.writeHead(answers.get(path)).end();
    return;
  }
  const [prefix, dir] = mounts.find(([p]) => path.startsWith(p)) ?? [];
  if (!dir || hidden.has(path) || path.includes('..')) {
    response.writeHead(404).end('not found\n');
    return;
  }
  let file;
  try {
    file = await fileOf(join(dir, path.slice(prefix.length)));
  } catch {
    response.writeHead(404).end('not found\n');
    return;
  }
  const gzip = !packed.has(extname(path)) && takesGzip(request);
  const headers = {
    'Cache-Control': cacheControl, 'Last-Modified': file.modified, 'Vary': 'Accept-Encoding',
    // Each encoding its own tag: a cache must not mix the two forms up.
    'ETag': gzip ? `"${file.tag}-gz"` : `"${file.tag}"`,
  };
  if (unchanged(request, file)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Type'] = types[extname(path)] ?? 'application/octet-stream';
  let body = file.body;
  if (gzip) {
    file.gzipped ??= gzipSync(file.body);
    body = file.gzipped;
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

server.on('error', (error) => {
  const why = error.code === 'EADDRINUSE' ? 'the port is in use' : error.message;
  console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${why}`);
  process.exit(1);
});
server.listen(Number(port), '127.0.0.1', () => {
  console.log(`Serving ${site} at http://127.0.0.1:${server.address().port}/`);
});
