// Serves the site on 127.0.0.1: node serve.mjs SITE [PORT] [--mount /PREFIX=DIR]... [--hide PATH]...
// PORT 0 picks a free one. The address is printed on the first line of output.
// --mount serves another folder under a prefix (the tests' key scripts);
// --hide answers 404 for a path, as for a file the site lacks.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

const args = process.argv.slice(2);
const mounts = [];
const hidden = new Set();
const plain = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--mount') {
    const [prefix, dir] = args[++i].split('=');
    mounts.push([prefix.replace(/\/$/, '') + '/', resolve(dir)]);
  } else if (args[i] === '--hide') {
    hidden.add('/' + args[++i].replace(/^\//, ''));
  } else {
    plain.push(args[i]);
  }
}
const [site, port = '8070'] = plain;
if (!site) {
  console.error('usage: node serve.mjs SITE [PORT] [--mount /PREFIX=DIR]... [--hide PATH]...');
  process.exit(2);
}
mounts.push(['/', resolve(site)]);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

const server = createServer(async (request, response) => {
  let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (path.endsWith('/')) path += 'index.html';
  path = normalize(path);
  const [prefix, dir] = mounts.find(([p]) => path.startsWith(p)) ?? [];
  if (!dir || hidden.has(path) || path.includes('..')) {
    response.writeHead(404).end('not found\n');
    return;
  }
  try {
    const body = await readFile(join(dir, path.slice(prefix.length)));
    response.writeHead(200, {
      'Content-Type': types[extname(path)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  } catch {
    response.writeHead(404).end('not found\n');
  }
});
server.listen(Number(port), '127.0.0.1', () => {
  console.log(`Serving ${site} at http://127.0.0.1:${server.address().port}/`);
});
