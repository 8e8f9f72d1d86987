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
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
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
  try {
    const body = await readFile(join(dir, path.slice(prefix.length)));
    response.writeHead(200, {
      'Content-Type': types[extname(path)] ?? 'application/octet-stream',
      'Cache-Control': cacheControl,
    });
    response.end(body);
  } catch {
    response.writeHead(404).end('not found\n');
  }
}

server.on('error', (error) => {
  const why = error.code === 'EADDRINUSE' ? 'the port is in use' : error.message;
  console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${why}`);
  process.exit(1);
});
server.listen(Number(port), '127.0.0.1', () => {
  console.log(`Serving ${site} at http://127.0.0.1:${server.address().port}/`);
});
