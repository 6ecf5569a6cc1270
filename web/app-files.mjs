// Makes a built page (build/web) an installable app: writes its icons, manifest.webmanifest and sw.js
// (from web/sw.js) beside index.html. The worker's version is a digest of every file it keeps, so it
// changes with every build that changes a byte of the page, and only then.
//   node web/app-files.mjs --root build/web
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { AppIcons } from './app-icons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The page's own files, which the worker keeps.
const kPageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data'];
export const kManifest = {
  name: 'Blockhop',
  short_name: 'Blockhop',
  description: 'Tap to hop onto the sliding blocks and stack them as high as you can.',
  start_url: './',
  scope: './',
  id: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: '#10151f',
  theme_color: '#7fb0e0',
  categories: ['games'],
};

export async function WriteAppFiles(root) {
  const icons = AppIcons();
  const manifest = {
    ...kManifest,
    icons: icons.map((icon) => ({ src: icon.name, sizes: `${icon.size}x${icon.size}`, type: 'image/png',
                                  purpose: icon.purpose })),
  };
  const manifestText = `${JSON.stringify(manifest, null, 2)}\n`;
  await fs.writeFile(path.join(root, 'manifest.webmanifest'), manifestText);
  for (const icon of icons) {
    await fs.writeFile(path.join(root, icon.name), icon.png);
  }
  const files = [...kPageFiles, 'manifest.webmanifest', ...icons.map((icon) => icon.name)];
  const digest = createHash('sha256');
  for (const file of files) {
    digest.update(file);
    digest.update(await fs.readFile(path.join(root, file)));
  }
  const version = digest.digest('hex').slice(0, 16);
  const template = await fs.readFile(path.join(here, 'sw.js'), 'utf8');
  const worker = template.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files));
  await fs.writeFile(path.join(root, 'sw.js'), worker);
  return { version, files };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf('--root');
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error('app-files: use --root DIR (the built page)');
    process.exit(2);
  }
  try {
    const { version } = await WriteAppFiles(path.resolve(process.argv[at + 1]));
    console.log(`app-files: version ${version}`);
  } catch (error) {
    console.error(`app-files: ${error.message}`);
    process.exit(1);
  }
}
