// The site's files, once built: stamps their list and a hash of them into the
// offline worker (sw.js), so that each build's worker replaces the last one's
// files, and prints the site's sizes, raw and each file gzipped on its own
// (as a server would send it).
//   node site-files.mjs SITE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const kWorker = 'sw.js';

// Every file of `site`, by its path from there, in a fixed order.
export function siteFiles(site) {
  return readdirSync(site, { recursive: true })
    .map((f) => f.split('\\').join('/'))
    .filter((f) => statSync(join(site, f)).isFile())
    .sort();
}

// The raw and gzipped bytes of `names`, files of `site`.
export function sizes(site, names) {
  let raw = 0, gzipped = 0;
  for (const name of names) {
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

// The site's code (.js, .wasm) and the whole site, as a line each.
export function sizeLines(site) {
  const files = siteFiles(site);
  const line = (what, names) => {
    const { raw, gzipped } = sizes(site, names);
    return `${what}: ${raw.toLocaleString('en')} bytes, ${gzipped.toLocaleString('en')} gzipped`;
  };
  return [
    line(`the code (${files.filter((f) => /\.(js|wasm)$/.test(f)).length} .js and .wasm files)`,
      files.filter((f) => /\.(js|wasm)$/.test(f))),
    line(`the whole site (${files.length} files)`, files),
  ];
}

// Writes the worker's list of files and the hash of their paths and bytes.
export function stampWorker(site) {
  const files = siteFiles(site).filter((f) => f !== kWorker);
  const hash = createHash('sha256');
  for (const f of files) hash.update(`${f}\0`).update(readFileSync(join(site, f))).update('\0');
  const build = hash.digest('hex').slice(0, 16);
  const worker = readFileSync(join(site, kWorker), 'utf8');
  if (!/^const kBuild = .*;$/m.test(worker) || !/^const kFiles = .*;$/m.test(worker))
    throw new Error(`${kWorker} has no list of files to stamp`);
  const stamped = worker
    .replace(/^const kBuild = .*;$/m, `const kBuild = '${build}';`)
    .replace(/^const kFiles = .*;$/m, `const kFiles = ${JSON.stringify(['./', ...files])};`);
  writeFileSync(join(site, kWorker), stamped);
  return build;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const site = process.argv[2];
  if (!site) {
    console.error('usage: node site-files.mjs SITE');
    process.exit(2);
  }
  const build = stampWorker(site);
  console.log(`Built ${site} (build ${build})`);
  for (const line of sizeLines(site)) console.log(`  ${line}`);
}
