// Serves the browser build (build/web) on 127.0.0.1, for a person to play and for web/test/run.mjs.
//   node web/serve.mjs [--port N] [--root DIR] [--isolate]
// The port also comes from BLOCKHOP_WEB_PORT (default 8080; 0 picks a free one); --isolate (or
// BLOCKHOP_WEB_ISOLATE=1) sends the cross-origin isolation headers that threads in a page need.
import { createServer } from 'node:http';
import { promises as fs, readFileSync, readdirSync, realpathSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
};

// Already-compressed formats gain nothing from gzip.
const kCompressed = new Set(['.png', '.gif', '.ico']);

// The file a request path names under `realRoot` (a directory names its index.html), followed through
// links; null when it is missing or lies outside the root.
async function FileInside(realRoot, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) {
    return null;
  }
  let file = path.join(realRoot, decoded);
  let stat = await fs.stat(file).catch(() => null);
  if (stat && stat.isDirectory()) {
    file = path.join(file, 'index.html');
    stat = await fs.stat(file).catch(() => null);
  }
  const real = stat && stat.isFile() ? await fs.realpath(file).catch(() => null) : null;
  if (real === null) {
    return null;
  }
  const relative = path.relative(realRoot, real);
  return relative.startsWith('..') || path.isAbsolute(relative) ? null : { file: real, stat };
}

// True when the Accept-Encoding header takes gzip (by name or "*") with a weight above zero.
function AcceptsGzip(header) {
  return (header || '').split(',').some((entry) => {
    const [name, ...parameters] = entry.split(';').map((part) => part.trim().toLowerCase());
    const weight = parameters.find((parameter) => parameter.startsWith('q='));
    return (name === 'gzip' || name === '*') && (weight === undefined || Number(weight.slice(2)) > 0);
  });
}

// True when an If-None-Match header names `etag` (or is "*"); weak tags match by their value.
function Matches(header, etag) {
  return (header || '').split(',').some((entry) => {
    const tag = entry.trim().replace(/^W\//, '');
    return tag === '*' || tag === etag;
  });
}

/** Starts serving `root`; resolves to the listening server once it has a port. */
export function StartServer({ root, port = 8080, host = '127.0.0.1', isolate = false, log = false }) {
  const realRoot = realpathSync(path.resolve(root));
  // Compressed bodies and tags by path, kept while the file's size and time stay the same.
  const gzipCache = new Map();
  function Gzipped(file, stat, body) {
    const key = `${stat.size}:${stat.mtimeMs}`;
    let cached = gzipCache.get(file);
    if (!cached || cached.key !== key) {
      cached = { key, body: zlib.gzipSync(body, { level: 6 }) };
      gzipCache.set(file, cached);
    }
    return cached.body;
  }
  const tagCache = new Map();
  // A strong tag of the file's bytes: a rebuilt file with the same bytes keeps its tag.
  function Tag(file, stat, body) {
    const key = `${stat.size}:${stat.mtimeMs}`;
    let cached = tagCache.get(file);
    if (!cached || cached.key !== key) {
      cached = { key, tag: createHash('sha256').update(body).digest('base64url').slice(0, 27) };
      tagCache.set(file, cached);
    }
    return cached.tag;
  }
  // Compressed before the first request, so that a page's first load does not wait for it.
  for (const entry of readdirSync(realRoot, { withFileTypes: true })) {
    const file = path.join(realRoot, entry.name);
    if (entry.isFile() && !kCompressed.has(path.extname(file).toLowerCase())) {
      Gzipped(file, statSync(file), readFileSync(file));
    }
  }

  async function Respond(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return 405;
    }
    const found = await FileInside(realRoot, new URL(request.url, 'http://localhost').pathname);
    if (found === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return 404;
    }
    const { file, stat } = found;
    const extension = path.extname(file).toLowerCase();
    // The page's files keep their names from build to build, so a browser may keep them but asks
    // each time whether they changed: an unchanged file answers 304 with no body.
    const headers = {
      'Content-Type': kTypes[extension] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    if (isolate) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      headers['Cross-Origin-Resource-Policy'] = 'same-origin';
    }
    let body = await fs.readFile(file);
    let etag = Tag(file, stat, body);
    if (!kCompressed.has(extension)) {
      headers.Vary = 'Accept-Encoding';
      if (AcceptsGzip(request.headers['accept-encoding'])) {
        body = Gzipped(file, stat, body);
        headers['Content-Encoding'] = 'gzip';
        etag += '-gzip';  // another body, so another tag
      }
    }
    headers.ETag = `"${etag}"`;
    if (Matches(request.headers['if-none-match'], headers.ETag)) {
      delete headers['Content-Encoding'];
      response.writeHead(304, headers).end();
      return 304;
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(body);  // Node sends no body for HEAD
    return 200;
  }

  const server = createServer((request, response) => {
    Respond(request, response)
      .then((status) => {
        if (log) {
          console.log(`${status} ${request.method} ${request.url}`);
        }
      })
      .catch((error) => {
        console.error(`serve: ${request.url}: ${error.message}`);
        if (!response.headersSent) {
          response.writeHead(500, { 'Content-Type': 'text/plain' });
        }
        response.end();
      });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

function ParseArguments(argv) {
  const options = {
    root: path.resolve(here, '..', 'build', 'web'),
    port: Number(process.env.BLOCKHOP_WEB_PORT ?? 8080),
    isolate: process.env.BLOCKHOP_WEB_ISOLATE === '1',
    log: false,
  };
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (argument === '--port' && i + 1 < argv.length) {
      options.port = Number(argv[++i]);
    } else if (argument === '--root' && i + 1 < argv.length) {
      options.root = path.resolve(argv[++i]);
    } else if (argument === '--isolate') {
      options.isolate = true;
    } else if (argument === '--log') {
      options.log = true;
    } else {
      throw new Error(`unknown argument "${argument}" (use --port N, --root DIR, --isolate, --log)`);
    }
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('the port must be a whole number from 0 to 65535');
  }
  return options;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = ParseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(2);
  }
  const index = await fs.stat(path.join(options.root, 'index.html')).catch(() => null);
  if (!index) {
    console.error(`serve: ${options.root}/index.html is missing; run \`make web\` first`);
    process.exit(1);
  }
  try {
    const server = await StartServer(options);
    const { port } = server.address();
    console.log(`Blockhop: serving ${options.root} at http://127.0.0.1:${port}/` +
                (options.isolate ? ' (cross-origin isolated)' : '') + ' (Ctrl+C stops)');
  } catch (error) {
    console.error(`serve: cannot listen on 127.0.0.1:${options.port}: ${error.message}`);
    process.exit(1);
  }
}
