// Checks web/serve.mjs over real sockets: types, gzip, tags and revalidation, cross-origin isolation,
// and that no request path reaches a file outside the served folder.   node web/test/serve-test.mjs
import { request } from 'node:http';
import { promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { StartServer } from '../serve.mjs';

const scratch = await fs.mkdtemp(path.join(os.tmpdir(), 'blockhop-serve-'));
const root = path.join(scratch, 'web');
const secret = 'outside the served folder';
const wasm = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
await fs.mkdir(path.join(root, 'sub'), { recursive: true });
await fs.writeFile(path.join(root, 'index.html'), '<!doctype html><title>page</title>');
await fs.writeFile(path.join(root, 'game.wasm'), wasm);
await fs.writeFile(path.join(root, 'game.js'), 'console.log("game");\n'.repeat(50));
await fs.writeFile(path.join(root, 'sub', 'index.html'), 'inner page');
await fs.writeFile(path.join(root, 'manifest.webmanifest'), '{"name":"page"}');
await fs.writeFile(path.join(scratch, 'secret.txt'), secret);
await fs.writeFile(path.join(scratch, 'web-secret.txt'), secret);
await fs.symlink(path.join(scratch, 'secret.txt'), path.join(root, 'link.txt'));

function Get(port, urlPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path: urlPath, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

let failures = 0;
function Expect(condition, what) {
  if (!condition) {
    ++failures;
    console.error(`serve-test: FAILED: ${what}`);
  }
}

const plain = await StartServer({ root, port: 0 });
const isolated = await StartServer({ root, port: 0, isolate: true });
const port = plain.address().port;
try {
  // Paths that try to leave the folder: none may answer with the secret.
  const escapes = ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/sub/../../secret.txt',
                   '/%2e%2e%2f%2e%2e%2fsecret.txt', '/..\\secret.txt', '/../web-secret.txt', '//../secret.txt',
                   '/link.txt', '/%00', '/%zz', '/sub/%2e%2e/%2e%2e/secret.txt'];
  for (const urlPath of escapes) {
    const response = await Get(port, urlPath);
    Expect(!response.body.toString().includes(secret) && response.status >= 400,
           `${urlPath} answered ${response.status} with ${JSON.stringify(response.body.toString().slice(0, 40))}`);
  }

  const cases = [
    { path: '/', status: 200, type: 'text/html', body: '<!doctype html><title>page</title>' },
    { path: '/index.html', status: 200, type: 'text/html' },
    { path: '/sub/', status: 200, type: 'text/html', body: 'inner page' },
    { path: '/game.wasm', status: 200, type: 'application/wasm', body: wasm.toString('latin1') },
    { path: '/game.js', status: 200, type: 'text/javascript' },
    { path: '/manifest.webmanifest', status: 200, type: 'application/manifest+json' },
    { path: '/missing.data', status: 404 },
  ];
  for (const c of cases) {
    const response = await Get(port, c.path);
    Expect(response.status === c.status, `${c.path}: status ${response.status}, wanted ${c.status}`);
    if (c.type) {
      Expect((response.headers['content-type'] || '').startsWith(c.type),
             `${c.path}: type ${response.headers['content-type']}, wanted ${c.type}`);
    }
    if (c.body) {
      Expect(response.body.toString('latin1') === c.body, `${c.path}: body ${JSON.stringify(response.body.toString())}`);
    }
    Expect(!response.headers['cross-origin-opener-policy'], `${c.path}: isolation headers without --isolate`);
  }

  const original = await fs.readFile(path.join(root, 'game.js'));
  for (const [accept, gzipped] of [['gzip', true], ['deflate, gzip;q=0.5', true], ['*', true], ['gzip;q=0', false],
                                   ['identity', false], ['', false]]) {
    const response = await Get(port, '/game.js', { 'Accept-Encoding': accept });
    const encoded = response.headers['content-encoding'] === 'gzip';
    Expect(encoded === gzipped, `Accept-Encoding "${accept}": gzip ${encoded}, wanted ${gzipped}`);
    const body = encoded ? zlib.gunzipSync(response.body) : response.body;
    Expect(body.equals(original), `Accept-Encoding "${accept}": the body is not the file`);
    Expect(Number(response.headers['content-length']) === response.body.length,
           `Accept-Encoding "${accept}": Content-Length ${response.headers['content-length']} for ${response.body.length} bytes`);
  }

  // Revalidation: every answer carries a tag of its body and asks to be revalidated; a request that
  // names the tag gets 304 and no body, until the file changes.
  const identity = await Get(port, '/game.js');
  const gzipped = await Get(port, '/game.js', { 'Accept-Encoding': 'gzip' });
  const tag = identity.headers.etag;
  Expect(/^"[^"]+"$/.test(tag || ''), `no strong ETag: ${tag}`);
  Expect(identity.headers['cache-control'] === 'no-cache', `Cache-Control ${identity.headers['cache-control']}`);
  Expect(gzipped.headers.etag && gzipped.headers.etag !== tag, 'the gzip body has the same tag as the plain one');
  for (const c of [
    { name: 'the same tag', headers: { 'If-None-Match': tag }, status: 304 },
    { name: 'the tag, weak', headers: { 'If-None-Match': `W/${tag}` }, status: 304 },
    { name: 'one of a list', headers: { 'If-None-Match': `"other", ${tag}` }, status: 304 },
    { name: '*', headers: { 'If-None-Match': '*' }, status: 304 },
    { name: 'another tag', headers: { 'If-None-Match': '"other"' }, status: 200 },
    { name: 'the plain tag for a gzip body', headers: { 'If-None-Match': tag, 'Accept-Encoding': 'gzip' }, status: 200 },
    { name: 'the gzip tag', headers: { 'If-None-Match': gzipped.headers.etag, 'Accept-Encoding': 'gzip' }, status: 304 },
  ]) {
    const response = await Get(port, '/game.js', c.headers);
    Expect(response.status === c.status, `If-None-Match with ${c.name}: status ${response.status}, wanted ${c.status}`);
    Expect(c.status !== 304 || (response.body.length === 0 && response.headers.etag),
           `If-None-Match with ${c.name}: 304 with ${response.body.length} bytes, tag ${response.headers.etag}`);
  }
  await fs.appendFile(path.join(root, 'game.js'), '// a new build\n');
  const changed = await Get(port, '/game.js', { 'If-None-Match': tag });
  Expect(changed.status === 200 && changed.headers.etag !== tag, `a changed file answered ${changed.status} with tag ${changed.headers.etag}`);
  await fs.writeFile(path.join(root, 'game.js'), original);

  const head = await Get(port, '/game.wasm', {}, 'HEAD');
  Expect(head.status === 200 && head.body.length === 0, `HEAD: status ${head.status}, ${head.body.length} bytes`);
  const post = await Get(port, '/', {}, 'POST');
  Expect(post.status === 405, `POST: status ${post.status}, wanted 405`);

  const coi = await Get(isolated.address().port, '/');
  Expect(coi.headers['cross-origin-opener-policy'] === 'same-origin' &&
         coi.headers['cross-origin-embedder-policy'] === 'require-corp',
         `--isolate: headers ${JSON.stringify(coi.headers)}`);
} finally {
  await new Promise((resolve) => plain.close(resolve));
  await new Promise((resolve) => isolated.close(resolve));
  await fs.rm(scratch, { recursive: true, force: true });
}

if (failures > 0) {
  console.error(`serve-test: ${failures} failed`);
  process.exit(1);
}
console.log('serve-test: ok: types, gzip, tags and revalidation, isolation headers, no path out of the folder');
